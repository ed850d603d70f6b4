#pragma once
// What the benchmarks share: where the data set lies, working copies of it
// that the changing operations may write to, a started data set as the program
// holds it after its two start-up timers, and the floors: reading the bytes an
// operation needs once, straight from the page cache.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "inventory/InventoryOps.h"
#include "store/DataSet.h"
#include "store/Services.h"

namespace bench {

struct Config {
  std::filesystem::path dataset;  // the generated set; never written
  std::filesystem::path work;     // scratch directories go below this
  std::filesystem::path tool;     // brentax-tool, for the dump
};
Config& config();

// Services that show nothing and answer every question with OK.
class QuietServices : public store::Services {
 public:
  void DisableMainMenus() override {}
  void EnableMainMenus() override {}
  void SetStatus(const std::string&) override {}
  void showMessageWindow(const std::string&) override {}
  void setMessageWindowLabel2(const std::string&) override {}
  void showMessageWindowFailure(const std::string&) override {}
  void hideMessageWindow() override {}
  bool messageBox(store::MessageStyle, const std::string&) override { return true; }
  void requestInventoryReopen() override {}
};

// A copy of the data set in its own directory under the work directory,
// removed again at the end.
class Copy {
 public:
  explicit Copy(const std::string& name);
  ~Copy();
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Puts these files back as they were generated.
  void restore(const std::vector<std::string>& names);

 private:
  std::filesystem::path path_;
};

// A data set started as the program starts it: the catalogue load, then the
// inventory open with its indexes (which loads the start-up category).
struct Started {
  QuietServices services;
  std::unique_ptr<store::DataSet> ds;
  std::unique_ptr<inventory::InventoryOps> ops;
  explicit Started(const std::filesystem::path& dir);
};

// The index of the category with the most coins (the first of them).
int largestCategory(const store::DataSet& ds);

// Throws when a step the benchmark relies on failed, so that nothing is
// measured on a broken set.
void require(bool ok, const std::string& what);

// --- floors -------------------------------------------------------------------------
// One piece of a file: `length` bytes from `offset` (whole file: length -1).
struct Piece {
  std::filesystem::path path;
  std::int64_t offset = 0;
  std::int64_t length = -1;
};
// Opens each file, reads its piece in one read into a buffer held across calls,
// and closes it. Returns the bytes read.
std::int64_t readPieces(const std::vector<Piece>& pieces);
// One read and one write of the same bytes back at the same place, on an open
// descriptor: what a change of those bytes costs at the least.
void rewriteInPlace(int fd, std::int64_t offset, std::int64_t length);

using Clock = std::chrono::steady_clock;
inline double secondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace bench
