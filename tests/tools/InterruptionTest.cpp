// A start-up or a comment save stopped by a full disk at any write, followed
// by a fresh start-up (brentax-tool dump), gives the data set of an
// uninterrupted run: the dump and every file byte for byte. A stop can only
// ever leave the old data set or the new one, and the next start-up finishes
// what is left to do. (A crash at any change to the disk is the crash
// harness's, tests/crash, which stops the same start-ups and saves.)

#include <gtest/gtest.h>

#include <functional>

#include "ToolFixtures.h"
#include "ToolRun.h"
#include "inventory/InventoryOps.h"
#include "store/DataSet.h"
#include "store/Files.h"
#include "store/Services.h"

using tooltest::runTool;
using tooltest::snapshot;

namespace {

struct FaultGuard {
  ~FaultGuard() { store::faults::clear(); }
};

// Lets every write after the n-th fail (a full disk), runs `work`, and tells
// whether the failure was reached.
bool runWithFullDisk(int n, const std::function<void()>& work) {
  store::faults::clear();
  store::faults::failWritesAfter(n);
  try {
    work();
  } catch (const std::exception&) {
    // The restart below is what counts.
  }
  const bool reached = store::faults::writeCount() > n;
  store::faults::clear();
  return reached;
}

// The start-up as the program runs it, in this process (where the fault hooks
// reach it).
void startUp(const std::filesystem::path& dir) {
  store::RecordingServices services;
  store::DataSet ds(dir, services);
  ds.loadCatalogue();
  ds.ReopenInventory();
}

// The version-0 collection of the tool fixtures, its grading services as the
// old digits. Its first start converts the vendors, then upgrades to version 1
// and to version 2.
void writeVersionZeroSet(const fixtures::TempDir& dir) {
  tooltest::oldVersionSet(0).write(dir.path());
  tooltest::writeOldGradingServiceDigits(dir.path());
}

// A version-2 collection whose default tables and options are still to be
// written by the start-up.
void writeSetWithoutDefaults(const fixtures::TempDir& dir) {
  tooltest::realisticSet().writeOptions(false).write(dir.path());
  std::filesystem::remove(dir / "brentax.db8");
  std::filesystem::remove(dir / "brentax.db9");
}

// Stops the first start-up of a data set at every write in turn; each time a
// dump (which starts the data set afresh) must print what the dump of an
// uninterrupted start-up prints, and leave the same files.
void stopStartUpEverywhere(const std::function<void(const fixtures::TempDir&)>& write) {
  FaultGuard guard;
  fixtures::TempDir reference;
  write(reference);
  const auto expected = runTool({"dump", reference.path().string()});
  ASSERT_EQ(expected.exitCode, 0) << expected.err;
  const auto files = snapshot(reference.path());

  int points = 0;
  for (int n = 0;; ++n) {
    SCOPED_TRACE("full disk after write " + std::to_string(n));
    fixtures::TempDir dir;
    write(dir);
    if (!runWithFullDisk(n, [&] { startUp(dir.path()); })) break;
    ++points;
    const auto again = runTool({"dump", dir.path().string()});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, expected.out);
    EXPECT_EQ(snapshot(dir.path()), files);
    ASSERT_LT(n, 500) << "the start-up never got through";
  }
  // Not an empty sweep: the start-up wrote, and was stopped at its writes.
  EXPECT_GT(points, 2);
}

}  // namespace

TEST(Interruption, VersionZeroUpgradeAndVendorConversionOnAFullDisk) {
  stopStartUpEverywhere(writeVersionZeroSet);
  // What the uninterrupted start-up made of the set.
  fixtures::TempDir dir;
  writeVersionZeroSet(dir);
  auto r = runTool({"dump", dir.path().string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"version\": 2"), std::string::npos);
  EXPECT_NE(r.out.find("\"Mintage\": 27995000"), std::string::npos);
  EXPECT_NE(r.out.find("\"name\": \"Mail Order\""), std::string::npos);
  EXPECT_NE(r.out.find("\"certService\": 4"), std::string::npos);
}

TEST(Interruption, DefaultTablesAndOptionsOnAFullDisk) { stopStartUpEverywhere(writeSetWithoutDefaults); }

// A comment that grows in a comment file of more than one 64 KB block: after
// a full disk at any write the inventory opens, with the old comment or the
// new one.
TEST(Interruption, GrowingACommentOnAFullDisk) {
  FaultGuard guard;
  auto write = [](const fixtures::TempDir& dir) {
    fixtures::DataSetBuilder b = tooltest::realisticSet();
    for (int k = 0; k < 3; ++k)
      b.entry({.category = 0, .coin = 0, .qty = 1, .grade = 4, .comment = std::string(30000, static_cast<char>('a' + k))});
    b.write(dir.path());
  };
  auto grow = [](const std::filesystem::path& dir) {
    store::RecordingServices services;
    store::DataSet ds(dir, services);
    ds.loadCatalogue();
    ASSERT_EQ(ds.ReopenInventory(), 0);
    inventory::InventoryOps ops(ds);
    // The first comment, at the front: all the others move.
    auto r = ops.SaveCommentText(0, "Nice toning, a longer text now", "03/15/97", 2025);
    if (store::faults::writeCount() == 0) {
      ASSERT_TRUE(r) << r.message;
    }
  };

  fixtures::TempDir before, after;
  write(before);
  write(after);
  ASSERT_GT(before.size("brentax.cdx"), 65536);
  grow(after.path());
  const auto oldDump = runTool({"dump", before.path().string()});
  const auto newDump = runTool({"dump", after.path().string()});
  ASSERT_EQ(oldDump.exitCode, 0) << oldDump.err;
  ASSERT_EQ(newDump.exitCode, 0) << newDump.err;
  ASSERT_NE(oldDump.out, newDump.out);
  const auto oldFiles = snapshot(before.path()), newFiles = snapshot(after.path());

  bool sawOld = false;
  for (int n = 0;; ++n) {
    SCOPED_TRACE("full disk after write " + std::to_string(n));
    fixtures::TempDir dir;
    write(dir);
    // The start-up writes nothing here, so every write counted is the save's.
    if (!runWithFullDisk(n, [&] { grow(dir.path()); })) break;
    const auto again = runTool({"dump", dir.path().string()});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    const bool isOld = again.out == oldDump.out, isNew = again.out == newDump.out;
    EXPECT_TRUE(isOld || isNew) << again.out.substr(0, 2000);
    EXPECT_EQ(snapshot(dir.path()), isNew ? newFiles : oldFiles);
    sawOld |= isOld;
    ASSERT_LT(n, 100) << "the save never got through";
  }
  EXPECT_TRUE(sawOld);
}
