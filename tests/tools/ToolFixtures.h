#pragma once
// The data sets the tool tests start from, written from the file layouts.

#include <filesystem>
#include <fstream>
#include <utility>

#include "fixtures/DataSetBuilder.h"
#include "store/FileCatalog.h"

namespace tooltest {

// A small version-2 collection:
// - category 1 "Small Cents / Lincoln Wheat" (serial 1), coins 1909 (record 1,
//   prices G-4 12.50, F-12 0 (dead), MS-60 0.10), 1909-D (record 3) and 1955
//   Doubled Die (record 4), chained 1 -> 3 -> 4;
// - category 2 "Nickels / Jefferson" (serial 2), coin 1938 (record 2, F-12 1.50);
// - category 3 "Nickels / Buffalo" (serial 3) without coins: placeholder record 5.
// Price file: head of coin 1 at 17 with entries at 22, 32, 42; head of coin 2
// at 52 with its entry at 57.
// Inventory (records from 2): 2 wheat 1909 G-4 in inventory with a comment,
// 3 wheat 1955 MS-60 on order (empty comment), 4 deleted, 5 Jefferson F-12
// wanted (comment), 6 wheat 1909-D F-12 other, sold. Wheat chain 2 -> 3 -> 6.
// Vendors: "Coin Shop" with an extension record, "Mail Order" without.
inline fixtures::DataSetBuilder realisticSet() {
  fixtures::DataSetBuilder b;
  b.grade(4, "G-4", "Good").grade(12, "F-12", "Fine").grade(60, "MS-60", "Uncirculated");
  b.mintMark("  ", "None").mintMark("D ", "Denver");
  b.variety("").variety("Doubled Die");
  int wheat = b.category({.desc = "Small Cents",
                          .years = "1909-1958",
                          .type = "Lincoln Wheat",
                          .typeYears = "1909-1958",
                          .defaultPrice = 0.25f,
                          .templ = {4, 12, 60},
                          .grading = "Wear on the wheat ears   ",
                          .history = "Designed by Victor D. Brenner",
                          .typeNotes = "Caf\xe9 au lait toning "});
  int jeff = b.category({.desc = "Nickels",
                         .years = "1866-    ",
                         .type = "Jefferson",
                         .typeYears = "1938-    ",
                         .templ = {12, 60}});
  b.category({.desc = "Nickels", .years = "1866-    ", .type = "Buffalo", .typeYears = "1913-1938", .templ = {}});
  b.coin(wheat, {.year = 1909, .mintage = 27995000, .prices = {{4, 12.5f}, {12, 0.0f}, {60, 0.1f}}});
  b.coin(jeff, {.year = 1938, .mintage = 19496000, .prices = {{12, 1.5f}}});
  b.coin(wheat, {.year = 1909, .mm = 1, .mintage = 0.1});
  b.coin(wheat, {.year = 1955, .desc = 1, .exists = 2, .mintage = 20000});
  b.entry({.category = wheat, .coin = 0, .qty = 2, .grade = 4, .status = 1, .catalogNo = "C-1",
           .location = "Box 1", .certNo = "12345", .purchaseDate = 45000, .purchasePrice = 1.5f, .source = 1,
           .certService = 3, .comment = "Nice toning  ", .commentDate = 45001});
  b.entry({.category = wheat, .coin = 2, .qty = 1, .grade = 60, .status = 2, .withComment = true,
           .commentDate = 45002});
  b.entry({.category = wheat, .coin = 0, .grade = 4, .deleted = true});
  b.entry({.category = jeff, .coin = 0, .qty = 1, .grade = 12, .status = 3, .comment = "want one",
           .commentDate = 45003});
  b.entry({.category = wheat, .coin = 1, .qty = 1, .grade = 12, .status = 4, .sellQuantity = 1, .sellDate = 45100,
           .sellPrice = 0.1f});
  b.vendor("Coin Shop", true, 0, "Good dealer").vendor("Mail Order", false);
  b.note("Mint visits", "Denver 1999").note("Wishlist", "1909-S VDB  ");
  return b;
}

// The data files a start-up leaves in a directory that held none.
inline const std::vector<std::string>& startupFiles() {
  static const std::vector<std::string> names = {
      "brentax.cdb", "brentax.cdx", "brentax.d7a", "brentax.db1", "brentax.db2", "brentax.db3",
      "brentax.db4", "brentax.db5", "brentax.db6", "brentax.db7", "brentax.db8", "brentax.db9",
      "brentax.in2", "brentax.in5", "brentax.un1", "brentax.usr"};
  return names;
}

// A collection of an earlier version (0 or 1): at version 0 the category file
// in the short form, mintages in the old field, purchase sources as names in
// certNo and no vendor file. Its first start converts the vendors (version 0)
// and upgrades to version 1, then to version 2. Two Lincoln Wheat coins and a
// Jefferson nickel; four entries, two of them with comments.
inline fixtures::DataSetBuilder oldVersionSet(int version) {
  fixtures::DataSetBuilder b;
  b.version(version);
  b.grade(4, "G-4", "Good").grade(12, "F-12", "Fine").grade(60, "MS-60", "Uncirculated");
  b.mintMark("  ", "None").mintMark("D ", "Denver");
  b.variety("");
  int wheat = b.category({.desc = "Small Cents", .type = "Lincoln Wheat", .typeYears = "1909-1958", .templ = {4, 12, 60}});
  int jeff = b.category({.desc = "Nickels", .type = "Jefferson", .typeYears = "1938-    ", .templ = {12, 60}});
  b.coin(wheat, {.year = 1909, .mintage = 27995000, .prices = {{4, 12.5f}}});
  b.coin(jeff, {.year = 1938, .mintage = 19496000});
  b.coin(wheat, {.year = 1909, .mm = 1, .mintage = 1825000});
  b.entry({.category = wheat, .coin = 0, .qty = 2, .grade = 4, .certNo = "Coin Shop", .comment = "from grandfather"});
  b.entry({.category = wheat, .coin = 1, .qty = 1, .grade = 12, .status = 2, .certNo = "Mail Order", .withComment = true});
  b.entry({.category = jeff, .coin = 0, .qty = 1, .grade = 60, .certNo = "Coin Shop"});
  b.entry({.category = jeff, .coin = 0, .qty = 1, .grade = 12});
  return b;
}

// A version-0 inventory keeps the grading service as a digit: 3 (NGC) on the
// entry in record 1 and 4 (PCGS) on the one in record 3.
inline void writeOldGradingServiceDigits(const std::filesystem::path& dir) {
  std::fstream f(dir / store::files::kInventory, std::ios::in | std::ios::out | std::ios::binary);
  for (auto [record, digit] : {std::pair{1, '3'}, std::pair{3, '4'}}) {
    f.seekp(90 * record + 60);
    f.put(digit);
  }
}

}  // namespace tooltest
