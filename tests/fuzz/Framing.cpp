#include "fuzz/Framing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace fuzzing {

const std::vector<std::string>& framedFileNames() {
  // Append only: a file's number is part of every stored input.
  static const std::vector<std::string> names = {
      "brentax.db1", "brentax.db2", "brentax.in2", "brentax.db3", "brentax.db4", "brentax.un1",
      "brentax.cdb", "brentax.cdx", "brentax.db5", "brentax.in5", "brentax.db6", "brentax.db7",
      "brentax.d7a", "brentax.db8", "brentax.db9", "brentax.usr",
  };
  return names;
}

FileSet unframe(std::span<const std::uint8_t> input) {
  const auto& names = framedFileNames();
  FileSet out;
  std::size_t p = 0;
  while (p < input.size()) {
    const std::string& name = names[input[p] % names.size()];
    ++p;
    std::size_t len = 0;
    if (p < input.size()) len = input[p];
    if (p + 1 < input.size()) len |= static_cast<std::size_t>(input[p + 1]) << 8;
    p = std::min(p + 2, input.size());
    std::size_t take = std::min(len, input.size() - p);
    Bytes& file = out[name];
    file.insert(file.end(), input.begin() + static_cast<std::ptrdiff_t>(p),
                input.begin() + static_cast<std::ptrdiff_t>(p + take));
    p += take;
  }
  return out;
}

Bytes frame(const FileSet& files) {
  const auto& names = framedFileNames();
  Bytes out;
  for (std::size_t id = 0; id < names.size(); ++id) {
    auto it = files.find(names[id]);
    if (it == files.end()) continue;
    const Bytes& b = it->second;
    std::size_t p = 0;
    do {
      std::size_t len = std::min<std::size_t>(b.size() - p, 0xFFFF);
      out.push_back(static_cast<std::uint8_t>(id));
      out.push_back(static_cast<std::uint8_t>(len & 0xFF));
      out.push_back(static_cast<std::uint8_t>(len >> 8));
      out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(p),
                 b.begin() + static_cast<std::ptrdiff_t>(p + len));
      p += len;
    } while (p < b.size());
  }
  return out;
}

namespace {
// Plain system calls in one piece: every input reads and writes the whole
// directory several times, and streams (a buffer each, instrumented template
// code byte by byte) would be most of the run.
Bytes readFile(const std::filesystem::path& p) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot read " + p.string());
  struct stat st {};
  Bytes b;
  if (::fstat(fd, &st) == 0) b.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < b.size()) {
    ssize_t r = ::read(fd, b.data() + got, b.size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  ::close(fd);
  b.resize(got);
  return b;
}

void writeFile(const std::filesystem::path& p, const Bytes& b) {
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot write " + p.string());
  std::size_t done = 0;
  while (done < b.size()) {
    ssize_t w = ::write(fd, b.data() + done, b.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
  ::close(fd);
  if (done < b.size()) throw std::runtime_error("cannot write " + p.string());
}
}  // namespace

FileSet readDataFiles(const std::filesystem::path& dir) {
  FileSet out;
  for (const auto& name : framedFileNames())
    if (std::filesystem::is_regular_file(dir / name)) out[name] = readFile(dir / name);
  return out;
}

FileSet readAllFiles(const std::filesystem::path& dir) {
  FileSet out;
  // Anything but a regular file is listed by its name and a slash, so that a
  // directory never passes for an empty file.
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.is_regular_file())
      out[e.path().filename().string()] = readFile(e.path());
    else
      out[e.path().filename().string() + "/"] = Bytes{};
  }
  return out;
}

Bytes readFileIfAny(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) ? readFile(file) : Bytes{};
}

std::map<std::string, std::uintmax_t> fileSizes(const std::filesystem::path& dir) {
  std::map<std::string, std::uintmax_t> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.is_regular_file())
      out[e.path().filename().string()] = e.file_size();
    else
      out[e.path().filename().string() + "/"] = 0;
  }
  return out;
}

void writeFiles(const std::filesystem::path& dir, const FileSet& files) {
  for (const auto& [name, bytes] : files) writeFile(dir / name, bytes);
}

}  // namespace fuzzing
