#pragma once
// Shared set-up of the inventory operation tests: a small catalogue with an
// inventory written from the file layouts, a started data set over it, a
// reader of the inventory and comment files that shares no code with the
// store, the chain invariants, and a description of the in-memory state for
// comparing it with what a fresh open builds.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fixtures/DataSetBuilder.h"
#include "fixtures/TempDir.h"
#include "inventory/InventoryOps.h"
#include "store/DataSet.h"

namespace invtest {

// Category indexes of the fixture.
enum : int { kWheat = 0, kJefferson = 1, kRoosevelt = 2, kIndian = 3 };

// Grades G-4 (4), F-12 (12), XF-40 (40), MS-60 (60), PR-65 (65).
// Wheat (SER 1): template G-4 F-12 XF-40 MS-60; coins 1909, 1909-S, 1955 Doubled Die.
// Jefferson (SER 2): template F-12 MS-60 MS-60 (a grade twice); coins 1938, 1939-D.
// Roosevelt (SER 3): template MS-60 PR-65; coin 1946; no entries.
// Indian Head (SER 4): template G-4; coin 1877; one entry.
// Inventory, record: entry (UNQ)
//   2: Wheat 1909 G-4 qty 2, inventory (1)
//   3: Jefferson 1938 F-12 qty 1, on order, empty comment (2)
//   4: Wheat 1909 G-4 qty 3, inventory, comment "Nice toning" (3)
//   5: Wheat 1909-S XF-40 qty 0, want, empty comment (4)
//   6: deleted record
//   7: Wheat 1955 DD MS-60 qty 1, other, comment "Proof set" (5)
//   8: Jefferson 1939-D MS-60 qty 4, inventory (6)
//   9: Indian Head 1877 G-4 qty 1, inventory (7)
// Comments in file order: 2 (position 3), 3 (11), 4 (30), 5 (38); next entry 8.
fixtures::DataSetBuilder catalogue();

struct Started {
  fixtures::TempDir dir;
  store::RecordingServices services;
  std::unique_ptr<store::DataSet> ds;
  std::unique_ptr<inventory::InventoryOps> ops;
  int openCode = -1;
  std::vector<std::string> gridCalls;  // "row,col=text" per UpdateGridCell

  // Writes the data set, lets `patch` damage it, and starts it on `category`
  // as the program does.
  void start(fixtures::DataSetBuilder b, int category,
             const std::function<void(fixtures::TempDir&)>& patch = {},
             store::OpenMode mode = store::OpenMode::ReadWrite);
  std::vector<std::uint8_t> cdb() const { return dir.read("brentax.cdb"); }
  std::vector<std::uint8_t> cdx() const { return dir.read("brentax.cdx"); }
};

// A fresh data set over the same directory, opened on `category`.
std::unique_ptr<store::DataSet> freshOpen(const std::filesystem::path& dir, store::RecordingServices& services,
                                          int category);

// --- the files as the layouts describe them ---------------------------------------
struct Rec {
  int CAT = 0, COIN = 0;
  long UNQ = 0;
  int QTY = 0, GRD = 0, ST = 0;
  std::string catalogNo, location;
  long purchaseDate = 0;
  float purchasePrice = 0;
  std::string certNo;
  int COM = 0, sellQuantity = 0;
  long sellDate = 0;
  float sellPrice = 0;
  long NKey = 0, PKey = 0;
  int source = 0, certService = 0;
};
// Record r (1-based) of an inventory file image.
Rec record(const std::vector<std::uint8_t>& cdb, int r);
int recordCount(const std::vector<std::uint8_t>& cdb);
// Sets the 16-bit field at byte offset `at` of a file image.
void patchInt(std::vector<std::uint8_t>& image, std::size_t at, int value);

struct Comment {
  long position = 0;
  int L = 0, key = 0;
  long date = 0;
  std::string text;
};
// The counted entries of a comment file image; problems (an entry that does not
// fit) go to `problems`.
std::vector<Comment> comments(const std::vector<std::uint8_t>& cdx, std::vector<std::string>* problems = nullptr);

// --- invariants ----------------------------------------------------------------------
enum class Check {
  // After an operation that finished: every category's live entries form one
  // chain from its only head, linked both ways, ending in 0.
  Complete,
  // After an operation that stopped at a failed write: the chain of each
  // category, walked from the head the open picks (the last live record with
  // PKey 0) along NKey, reaches every live entry of it and only those; it may
  // end in a link to a record that is not live (an unfinished append), and back
  // links may lag. `halfDeleted` names a record an interrupted delete had
  // already passed by: it may still be live outside its chain, if nothing
  // links to it.
  Interrupted,
};
// Every rule broken by an inventory file image; empty when it holds. Always:
// the header carries the signature, entry numbers are unique and below the
// header's next number, and a deleted record has status 9, no number and no
// links, and nothing live links to it except as an unfinished append's end.
std::vector<std::string> chainProblems(const std::vector<std::uint8_t>& cdb, Check mode, long halfDeleted = 0);

// The entry numbers of the live records.
std::set<long> liveEntries(const std::vector<std::uint8_t>& cdb);

// --- in-memory state ----------------------------------------------------------------
struct Describe {
  // Status lists as their filled slots in record order, the way a fresh open
  // lists them (the operations leave emptied slots and append at the end).
  bool listsAsSets = false;
  // Leave out the categories' qty, which deletes of entries not in inventory
  // leave as it was, unlike an open.
  bool withoutQty = false;
};
// One line per fact of the inventory state: next entry, statistics, status
// lists, comment index, EntryTable rows and CellTable cells.
std::vector<std::string> describe(const store::DataSet& ds, Describe how = {});

// Index in EntryTable of the row of record r, or -1.
int rowOf(const store::DataSet& ds, std::int32_t r);

}  // namespace invtest
