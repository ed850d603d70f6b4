// The debug window's views on a data set written from the file layouts (the
// tool tests' collection, whose records and positions are known), their
// limit of 100 records, and the catalogue dump brentax.asc.

#include <gtest/gtest.h>

#include <memory>

#include "dataset/Helpers.h"
#include "fixtures/DataSetBuilder.h"
#include "fixtures/TempDir.h"
#include "store/DataSet.h"
#include "tables/DebugViews.h"
#include "tools/ToolFixtures.h"

namespace {

using Row = std::vector<std::string>;
using tables::DebugTable;

struct Started : dstest::Started {
  explicit Started(const fixtures::DataSetBuilder& b) : dstest::Started(b) { EXPECT_EQ(openCode, 0); }
  tables::DebugView view(DebugTable t) { return tables::debugView(*ds, t); }
};

TEST(DebugViews, HashFormatsShowNoLeadingZerosAndNothingForZero) {
  struct Case {
    double value;
    int decimals;
    const char* shown;
  };
  const Case cases[] = {{0, 0, ""},          {7, 0, "7"},          {1909, 0, "1909"},     {-5, 0, "-5"},
                        {12.5, 2, "12.5"},   {12, 2, "12."},       {0.1f, 2, ".1"},       {0, 2, "."},
                        {0.005, 2, ".01"},   {1234567.456, 2, "1234567.46"}, {-2.25, 2, "-2.25"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(tables::hashFormat(c.value, c.decimals), c.shown);
  }
}

// Every view of the collection: its headings and what its rows hold.
TEST(DebugViews, EachViewShowsItsTableWithItsHeadings) {
  Started s(tooltest::realisticSet());
  struct Case {
    DebugTable table;
    Row headings;
    std::size_t rows;
    std::size_t sample;  // index of the row checked
    Row row;
  };
  const Case cases[] = {
      {DebugTable::Cats,
       {"CATdesc", "CATyrs", "TYPE", "TYPEyrs", "1ST", "GRAD", "TEXT", "COMP", "SEQ", "CNT", "CPOS", "SER", "inv",
        "1st", "qty"},
       3, 0,
       {"11Small ", "1909-1958", "13Lincol", "1909-1958", "1", "1", "2", "3", "1", "3",
        std::to_string(s.ds->categories[0].CPOS), "1", "3", "2", "4"}},
      // The third text follows texts of 25 and 29 bytes: 1 + 27 + 31.
      {DebugTable::CatDescs, {"NO.", "POS", "LEN", "Data from call"}, 9, 2, {"3", "59", "20", "Caf\xe9 au lait toning "}},
      {DebugTable::Coins,
       {"SER", "Year", "MM", "Desc", "exists", "Mintage", "PKey", "NKey", "Rec#", "PrcPos", "Unique", "K", "fill1",
        "fill2"},
       5, 3,
       {"1", "1955", "0", "1", "2", "20000", "3", "0", "4", "0", "4", "0", "0", "0"}},
      {DebugTable::Grades, {"INDEX", "GRADE", "GRADE Description"}, 3, 1, {"12", "F-12 ", "Fine"}},
      {DebugTable::GradeTemplates, {"Cat seq", "Cat name", "file ptr", "Cnt Grades"}, 3, 1,
       {"2", "Nickels-Jefferson", "9", "2"}},
      {DebugTable::Notes, {"No.", "Pos note", "Len Key", "Key", "Len note", "Note"}, 2, 1,
       {"2", "14", "8", "Wishlist", "12", "1909-S VDB  "}},
      {DebugTable::Inventory, {"CAT", "COIN", "UNQ", "QTY", "GRD", "ST", "PKey", "NKey", "Rec#", "COM#"}, 6, 3,
       {"1", "1", "0", "0", "4", "9", "0", "0", "4", "0"}},  // the deleted record: UNQ and links 0
      {DebugTable::Comments, {"NO.", "Pos", "Ser", "Len", "Date", "Data from call"}, 4, 0,
       {"3", "", "", "", "", ""}},  // the first row: how many comments the file holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.table));
    tables::DebugView v = s.view(c.table);
    EXPECT_EQ(v.headings, c.headings);
    ASSERT_EQ(v.rows.size(), c.rows);
    EXPECT_EQ(v.rows[c.sample], c.row);
  }
  // A comment row and the header record of the inventory file.
  tables::DebugView comments = s.view(DebugTable::Comments);
  EXPECT_EQ(comments.rows[1], (Row{"1", "3", "1", "19", "03/16/23", "Nice toning  "}));
  tables::DebugView inv = s.view(DebugTable::Inventory);
  EXPECT_EQ(inv.rows[0][2], "5") << "record 1: the next entry number";
}

// The price entries in file order from byte 17: a list head is skipped, and
// the coin it names shows on the entry after it.
TEST(DebugViews, PricesSkipTheListHeadsAndNameTheirCoin) {
  Started s(tooltest::realisticSet());
  tables::DebugView v = s.view(DebugTable::Prices);
  EXPECT_EQ(v.headings, (Row{"Grade Index", "GRADE", "Price", "Next Ptr", "Curr Pos", "Coin ptr"}));
  const std::vector<Row> expected = {
      {"4", "G-4  ", "12.5", "32", "22", "1"},
      {"12", "F-12 ", ".", "42", "32", ""},
      {"60", "MS-60", ".1", "0", "42", ""},
      {"12", "F-12 ", "1.5", "0", "57", "2"},
  };
  EXPECT_EQ(v.rows, expected);
}

// 120 coins, each with a price, and 120 inventory entries: the file views
// stop at 100 records.
TEST(DebugViews, FileViewsShowTheFirstHundredRecords) {
  fixtures::DataSetBuilder b;
  b.grade(4, "G-4", "Good").mintMark("  ", "None").variety("");
  int c = b.category({.desc = "Small Cents", .type = "Lincoln Wheat", .templ = {4}});
  for (int k = 0; k < 120; ++k) b.coin(c, {.year = 1900 + k, .prices = {{4, 1.0f + static_cast<float>(k)}}});
  for (int k = 0; k < 120; ++k) b.entry({.category = c, .coin = k, .grade = 4});
  Started s(b);
  tables::DebugView coins = s.view(DebugTable::Coins);
  ASSERT_EQ(coins.rows.size(), 100u);
  EXPECT_EQ(coins.rows.front()[8], "1");
  EXPECT_EQ(coins.rows.back()[8], "100");
  EXPECT_EQ(coins.rows.back()[1], "1999");
  tables::DebugView prices = s.view(DebugTable::Prices);
  ASSERT_EQ(prices.rows.size(), 100u);
  EXPECT_EQ(prices.rows.back(), (Row{"4", "G-4  ", "100.", "0", std::to_string(17 + 99 * 15 + 5), "100"}));
  tables::DebugView inv = s.view(DebugTable::Inventory);
  ASSERT_EQ(inv.rows.size(), 100u);
  EXPECT_EQ(inv.rows.back()[8], "100");
}

TEST(DebugViews, TheDumpHasALinePerCoinWithEmptyFieldsForNoMintMarkOrVariety) {
  Started s(tooltest::realisticSet());
  s.ds->selectCategory(0);
  ASSERT_EQ(tables::DumpCatalogue(*s.ds), 4);
  // Buffalo has no coins and no line; the 1909 has neither mint mark nor variety.
  const std::string expected =
      "Small Cents,Lincoln Wheat,1909,,,All grades\r\n"
      "Small Cents,Lincoln Wheat,1909,D,,All grades\r\n"
      "Small Cents,Lincoln Wheat,1955,,Doubled Die,All except proof\r\n"
      "Nickels,Jefferson,1938,,,All grades\r\n";
  const auto written = s.dir.read(tables::kDumpFile);
  EXPECT_EQ(std::string(written.begin(), written.end()), expected);
  EXPECT_EQ(s.ds->state.currentCategory, 2) << "left on the last entry";
  EXPECT_TRUE(s.ds->coinList.empty());
  EXPECT_TRUE(s.ds->EntryTable.empty());

  // Written again whole: a shorter catalogue leaves no old tail behind.
  s.ds->categories.resize(1);
  EXPECT_EQ(tables::DumpCatalogue(*s.ds), 3);
  EXPECT_EQ(s.dir.size(tables::kDumpFile), static_cast<std::int64_t>(expected.find("Nickels")));
  EXPECT_FALSE(s.dir.exists(std::string(tables::kDumpFile) + ".new"));
}

}  // namespace
