#include "ToolRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace tooltest {

Result runTool(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
  fixtures::TempDir outDir;
  const std::string outPath = (outDir / "stdout").string();
  const std::string errPath = (outDir / "stderr").string();
  std::vector<std::string> argv = {BRENTAX_TOOL_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) ::_exit(126);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(cargv[0], cargv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  Result r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  auto slurp = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  r.out = slurp(outPath);
  r.err = slurp(errPath);
  return r;
}

std::map<std::string, std::vector<std::uint8_t>> snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

void patch(const fixtures::TempDir& dir, const std::string& name, std::size_t offset,
           const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> b = dir.read(name);
  if (b.size() < offset + bytes.size()) b.resize(offset + bytes.size(), 0);
  std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
  dir.write(name, b);
}

void resize(const fixtures::TempDir& dir, const std::string& name, std::size_t size) {
  std::vector<std::uint8_t> b = dir.read(name);
  b.resize(size, 0);
  dir.write(name, b);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace tooltest
