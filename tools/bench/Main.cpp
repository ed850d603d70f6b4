// brentax-bench --dataset=DIR [--work=DIR] [--tool=PATH] [--probe=PATH]
//               [--program=PATH] [benchmark options]
//
// Measures the operations a collector waits for on a generated data set, each
// beside its floor, then prints the table: median, floor, the ratio of the two
// and the target; and the peak memory after start-up, of the store alone (the
// probe) and of the program itself under the offscreen platform when it has
// been built beside this one. Run it through scripts/bench.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "Operations.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using bench::Target;

// Collects the median of every benchmark (or the median of its runs when it
// ran without repetitions) while the console shows the runs as usual.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) {
        errors_[r.run_name.function_name] = r.error_message;
        continue;
      }
      double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") medians_[r.run_name.function_name] = seconds;
      } else {
        singles_[r.run_name.function_name].push_back(seconds);
      }
    }
  }

  std::optional<double> median(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    auto it = singles_.find(name);
    if (it == singles_.end() || it->second.empty()) return std::nullopt;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  const std::map<std::string, std::string>& errors() const { return errors_; }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> singles_;
  std::map<std::string, std::string> errors_;
};

std::string duration(double s) {
  char b[32];
  if (s < 1e-3)
    std::snprintf(b, sizeof b, "%.1f µs", s * 1e6);
  else if (s < 1)
    std::snprintf(b, sizeof b, "%.2f ms", s * 1e3);
  else
    std::snprintf(b, sizeof b, "%.2f s", s);
  return b;
}

std::string fixed(double v, int decimals) {
  char b[32];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

// --- peak memory ---------------------------------------------------------------------
long vmHwmKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The probe prints its own VmHWM in kB after start-up.
std::optional<long> probeKb(const fs::path& probe, const fs::path& dir) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) return std::nullopt;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  std::string p = probe.string(), d = dir.string();
  char* argv[] = {p.data(), d.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, p.c_str(), &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(pipefd[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  ::close(pipefd[0]);
  if (rc != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  try {
    return std::stol(out);
  } catch (...) {
    return std::nullopt;
  }
}

bool holdsOpen(pid_t pid, const std::string& name) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    fs::path target = fs::read_symlink(e.path(), ec);
    if (!ec && target.filename() == name) return true;
  }
  return false;
}

// The program on the offscreen platform: its start-up is over once it holds
// the comment file open (the inventory open is its last step); its peak is read
// a moment later and the program is ended.
std::optional<long> programKb(const fs::path& program, const fs::path& dir) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.emplace_back(*e);
  env.emplace_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::string p = program.string(), d = dir.string();
  char* argv[] = {p.data(), d.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, p.c_str(), &fa, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return std::nullopt;
  std::optional<long> kb;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return std::nullopt;  // it ended by itself
    if (holdsOpen(pid, "brentax.cdx")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      kb = vmHwmKb(pid);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (kb && *kb < 0) return std::nullopt;
  return kb;
}

std::string megabytes(long kb) { return fixed(static_cast<double>(kb) / 1024.0, 1) + " MB"; }

void printTable(const TableReporter& rep, std::optional<long> probe, std::optional<long> program) {
  std::ostream& out = std::cout;
  out << "\n| operation | median | floor | × floor | target |\n|---|---:|---:|---:|---|\n";
  std::vector<std::string> floors;
  bool allMet = true;
  for (const auto& op : bench::operations()) {
    auto m = rep.median(op.name);
    auto f = op.floor ? rep.median(op.name + "/floor") : std::nullopt;
    if (!m) {
      if (rep.errors().count(op.name)) {
        out << "| " << op.title << " | failed: " << rep.errors().at(op.name) << " | | | |\n";
        allMet = false;
      }
      continue;
    }
    const double floorSeconds = f.value_or(0);
    std::string ratio = floorSeconds > 0 ? fixed(*m / floorSeconds, 1) : "";
    std::string target;
    if (op.target == Target::TimesFloor && floorSeconds > 0) {
      bool met = *m <= op.limit * floorSeconds;
      allMet = allMet && met;
      target = "≤ " + fixed(op.limit, 0) + " × floor: " + (met ? "met" : "NOT MET");
    } else if (op.target == Target::Seconds) {
      bool met = *m < op.limit;
      allMet = allMet && met;
      target = "< " + duration(op.limit) + ": " + (met ? "met" : "NOT MET");
    }
    out << "| " << op.title << " | " << duration(*m) << " | " << (floorSeconds > 0 ? duration(floorSeconds) : std::string()) << " | "
        << ratio << " | " << target << " |\n";
    if (floorSeconds > 0) floors.push_back(op.name + ": " + op.floorText);
  }
  auto memoryRow = [&](const char* what, std::optional<long> kb) {
    if (!kb) return;
    bool met = *kb < 100 * 1024;
    allMet = allMet && met;
    out << "| " << what << " | " << megabytes(*kb) << " | | | < 100 MB: " << (met ? "met" : "NOT MET") << " |\n";
  };
  memoryRow("peak memory after start-up, store alone (VmHWM)", probe);
  memoryRow("peak memory after start-up, brentax on the offscreen platform (VmHWM)", program);
  out << "\nFloors: each file opened, the bytes read in one read, closed (changes: read and written back once "
         "on an open file), from the page cache:\n";
  for (const auto& f : floors) out << "- " << f << "\n";
  out << (allMet ? "\nEvery target met.\n" : "\nSome targets are NOT met.\n");
}

}  // namespace

int main(int argc, char** argv) {
  bench::Config& c = bench::config();
  fs::path self = fs::absolute(fs::path(argv[0])).parent_path();
  c.tool = self / "brentax-tool";
  fs::path probe = self / "brentax-peak-memory";
  fs::path program = self / "brentax";
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* flag) -> std::optional<std::string> {
      std::string f = std::string(flag) + "=";
      if (a.rfind(f, 0) == 0) return a.substr(f.size());
      return std::nullopt;
    };
    if (auto v = value("--dataset")) c.dataset = *v;
    else if (auto v2 = value("--work")) c.work = *v2;
    else if (auto v3 = value("--tool")) c.tool = *v3;
    else if (auto v4 = value("--probe")) probe = *v4;
    else if (auto v5 = value("--program")) program = *v5;
    else rest.push_back(argv[i]);
  }
  if (c.dataset.empty() || !fs::is_directory(c.dataset)) {
    std::cerr << "usage: brentax-bench --dataset=DIR [--work=DIR] [--tool=PATH] [--probe=PATH] [--program=PATH] "
                 "[benchmark options]\n";
    return 2;
  }
  if (c.work.empty()) c.work = fs::path(c.dataset).parent_path() / "bench-work";
  fs::create_directories(c.work);

  for (const auto& op : bench::operations()) {
    benchmark::RegisterBenchmark(op.name.c_str(), op.run)->UseManualTime()->Unit(benchmark::kMicrosecond);
    if (op.floor)
      benchmark::RegisterBenchmark((op.name + "/floor").c_str(), op.floor)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
  }
  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 2;

  TableReporter reporter;
  try {
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } catch (const std::exception& e) {
    std::cerr << "brentax-bench: " << e.what() << "\n";
    return 1;
  }
  benchmark::Shutdown();

  std::optional<long> probeResult, programResult;
  {
    bench::Copy copy("memory");
    if (fs::exists(probe)) probeResult = probeKb(probe, copy.path());
  }
  {
    bench::Copy copy("program");
    if (fs::exists(program)) programResult = programKb(program, copy.path());
  }
  printTable(reporter, probeResult, programResult);
  return 0;
}
