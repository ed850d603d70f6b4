// The inventory listing and the two want listings on the text printer.

#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "reports/Reports.h"

using namespace reporttest;
using reports::kAllCategories;
using reports::kFinish;
using reports::kStartPage;

namespace {

const std::string kListingHeader = std::string("BRENTAX  Coin Inventory Listing as of ") + kDate;
const std::string kWantHeader = std::string("BRENTAX   Want Listing as of ") + kDate;
const std::string kWheat = "Small Cents - Lincoln Wheat (1909-1958)";
const std::string kColumns =
    at({{1, "Year MM Variety"}, {37, "Qty  Grade   Date   Catno  Location   Cert  Pur-Price     Value  Source"}});

// Owned entries only, each with its purchase data, value and comment.
TEST(InventoryListing, OwnedEntriesWithPurchaseDataValueAndComment) {
  fixtures::DataSetBuilder b = catalogue();
  b.vendor("Coin World Dealers");
  int c = b.category(category("Small Cents", "Lincoln Wheat"));
  int s = b.coin(c, {.year = 1909, .mm = 2, .desc = 1, .prices = {{12, 15}}});
  int plain = b.coin(c, {.year = 1910});
  b.entry({.category = c, .coin = s, .qty = 2, .grade = 12, .catalogNo = "C-12", .location = "Box 3",
           .purchaseDate = 45000, .purchasePrice = 12.5f, .source = 1, .certService = 4,
           .comment = "Bought at the show"});
  b.entry({.category = c, .coin = s, .qty = 0, .grade = 4});
  b.entry({.category = c, .coin = plain, .qty = 1, .grade = 60, .status = 2});
  b.entry({.category = c, .coin = plain, .qty = 1, .grade = 60});
  Reports r;
  r.start(b);

  reports::PrintInventoryListing(*r.page, kStartPage);
  reports::PrintInventoryListing(*r.page, kFinish);

  EXPECT_EQ(r.printer.output(),
            text({
                kListingHeader,
                "",
                kWheat,
                "",
                kColumns,
                "",
                at({{1, "1909-S  Doubled Die"}, {39, "2"}, {42, "F-12"}, {48, "03/15/23"}, {57, "C-12"},
                    {64, "Box 3"}, {75, "PCGS"}, {85, "12.50"}, {95, "30.00"}, {102, "Coin World Dealers"}}),
                at({{9, "Bought at the show"}}),
                // No price in MS-60 and no default value: the value stays blank.
                at({{1, "1910"}, {39, "1"}, {42, "MS-60"}, {75, "None"}}),
            }));
  EXPECT_EQ(r.page->lineCount, 6 + 3);
}

// Comments wrap at W = 93 - 18 = 75: exactly W stays on one line, W + 1
// breaks at its last blank; with the option set comments are left out.
TEST(InventoryListing, CommentsWrapAtTheListingWidth) {
  const std::string exact = std::string(70, 'x') + " abcd";   // 75
  const std::string over = std::string(70, 'y') + " abcde";   // 76
  fixtures::DataSetBuilder b = catalogue();
  int c = b.category(category("Small Cents", "Lincoln Wheat"));
  b.coin(c, {.year = 1909});
  b.entry({.category = c, .coin = 0, .qty = 1, .grade = 4, .comment = exact});
  b.entry({.category = c, .coin = 0, .qty = 1, .grade = 12, .comment = over});
  b.entry({.category = c, .coin = 0, .qty = 1, .grade = 40, .comment = std::string(100, ' ')});
  Reports r;
  r.start(b);

  reports::PrintInventoryListing(*r.page, kStartPage);
  reports::PrintInventoryListing(*r.page, kFinish);
  std::vector<std::string> body = {kListingHeader, "", kWheat, "", kColumns, ""};
  auto entry = [](const char* grade) { return at({{1, "1909"}, {39, "1"}, {42, grade}, {75, "None"}}); };
  std::vector<std::string> expected = body;
  for (const std::string& l : {entry("G-4"), at({{9, exact}}), entry("F-12"), at({{9, std::string(70, 'y')}}),
                               at({{9, "abcde"}}), entry("XF-40")})
    expected.push_back(l);
  EXPECT_EQ(r.printer.output(), text(expected));

  r.ds->options.cil_comments = 1;
  r.printer.clearOutput();
  reports::PrintInventoryListing(*r.page, kStartPage);
  reports::PrintInventoryListing(*r.page, kFinish);
  expected = body;
  for (const char* g : {"G-4", "F-12", "XF-40"}) expected.push_back(entry(g));
  EXPECT_EQ(r.printer.output(), text(expected));
}

// A file failure (the comment file gone) is trapped like a printer failure.
TEST(InventoryListing, StoreFailureShowsTheStopBox) {
  fixtures::DataSetBuilder b = catalogue();
  int c = b.category(category("Small Cents", "Lincoln Wheat"));
  b.coin(c, {.year = 1909});
  b.entry({.category = c, .coin = 0, .qty = 1, .grade = 4, .comment = "note"});
  Reports r;
  r.start(b);
  r.ds->commentFile.close();

  reports::PrintInventoryListing(*r.page, kStartPage);

  ASSERT_EQ(r.messages().size(), 1u);
  EXPECT_EQ(r.messages()[0].rfind(std::string(reports::kInventoryListingFailure) + "\r\r\rError was brentax.cdx", 0),
            0u)
      << r.messages()[0];
}

// Two categories of wants filed out of order: the listing sorts them by
// category and coin.
fixtures::DataSetBuilder wants() {
  fixtures::DataSetBuilder b = catalogue();
  int wheat = b.category(category("Small Cents", "Lincoln Wheat", {4, 12}));
  int nickel = b.category(category("Nickels", "Jefferson", {12, 60}));
  b.coin(wheat, {.year = 1909});
  b.coin(wheat, {.year = 1909, .mm = 2, .desc = 1, .prices = {{4, 2.5f}, {12, 7}}});
  b.coin(nickel, {.year = 1938, .mm = 1});
  b.entry({.category = nickel, .coin = 0, .qty = 1, .grade = 60, .status = 3, .comment = "Any nice one"});
  b.entry({.category = wheat, .coin = 1, .qty = 2, .grade = 12, .status = 3});
  b.entry({.category = wheat, .coin = 0, .qty = 1, .grade = 4, .status = 3});
  b.option("want_prices", 1);
  return b;
}

TEST(WantListing, BuildWantIndexSortsByCategoryThenCoin) {
  fixtures::DataSetBuilder b = wants();
  Reports r;
  r.start(b);
  std::vector<reports::WantIndexSlot> index = reports::BuildWantIndex(*r.ds);
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(index[0].key, "0000100001");
  EXPECT_EQ(index[0].record, 4);
  EXPECT_EQ(index[1].key, "0000100002");
  EXPECT_EQ(index[1].record, 3);
  EXPECT_EQ(index[2].key, "0000200003");
  EXPECT_EQ(index[2].record, 2);
}

const std::vector<std::string> kWheatWants = {
    kWantHeader,
    "",
    "Type                                    Year MM  Grade    Qty  Variety",
    "",
    at({{1, "Small Cents - Lincoln Wheat"}, {41, "1909"}, {50, "G-4"}, {61, "1"}}),
    at({{1, "Small Cents - Lincoln Wheat"}, {41, "1909"}, {46, "S"}, {50, "F-12"}, {61, "2"}, {64, "Doubled Die"}}),
    at({{10, "  G-4  F-12"}}),
    at({{9, "  2.50  7.00"}}),
};

// All categories: a line of 90 hyphens between categories, the comment below
// its want, prices below a priced coin; the current category comes back.
TEST(WantListing, AllCategoriesWithSeparatorsCommentsAndPrices) {
  fixtures::DataSetBuilder b = wants();
  b.option("want_lines", 1);
  Reports r;
  r.start(b);

  reports::PrintWantListing(*r.page, kAllCategories);

  std::vector<std::string> expected = kWheatWants;
  expected.push_back(std::string(90, '-'));
  expected.push_back(at({{1, "Nickels - Jefferson"}, {41, "1938"}, {46, "D"}, {50, "MS-60"}, {61, "1"}}));
  expected.push_back(at({{9, "Any nice one"}}));
  EXPECT_EQ(r.printer.output(), text(expected));
  EXPECT_FALSE(r.printer.jobOpen());
  EXPECT_EQ(r.ds->state.currentCategory, 0);
  EXPECT_EQ(r.ds->coinList.size(), 2u);
  EXPECT_EQ(r.page->lineCount, 4 + 1 + 2 + 2 + 1 + 1 + 2);
}

// A want whose category fails the country filter is left out, and the
// category separator is not printed for it.
TEST(WantListing, CountryFilterLeavesCategoriesOut) {
  fixtures::DataSetBuilder b = wants();
  b.option("want_lines", 1).countries({"United States", "Canada"}).countryFilter(1);
  b.categories[1].country = 1;
  Reports r;
  r.start(b);

  reports::PrintWantListing(*r.page, kAllCategories);

  EXPECT_EQ(r.printer.output(), text(kWheatWants));
}

// Mode 1 prints the current category's wants alone and no 90-hyphen line.
TEST(WantListing, CurrentCategoryOnly) {
  fixtures::DataSetBuilder b = wants();
  b.option("want_lines", 1);
  Reports r;
  r.start(b, 1);

  reports::PrintWantListing(*r.page, kStartPage);

  EXPECT_EQ(r.printer.output(),
            text({kWantHeader, "", "Type                                    Year MM  Grade    Qty  Variety", "",
                  at({{1, "Nickels - Jefferson"}, {41, "1938"}, {46, "D"}, {50, "MS-60"}, {61, "1"}}),
                  at({{9, "Any nice one"}})}));
  EXPECT_EQ(r.ds->state.currentCategory, 1);
  EXPECT_EQ(r.ds->coinList.size(), 1u);
}

// Grouped by category: a bold header per category (two empty lines before
// every later one), the grade header at V + 27 and the price line on the
// want's own line at V + 26, V the longest variety so far.
TEST(WantListingByCategory, HeadersPerCategoryAndPricesOnTheLine) {
  fixtures::DataSetBuilder b = wants();
  Reports r;
  r.start(b);

  reports::PrintWantListingByCategory(*r.page, kAllCategories);

  EXPECT_EQ(r.printer.output(), text({
                                    kWantHeader,
                                    "",
                                    kWheat,
                                    "",
                                    at({{38, "  G-4  F-12"}}),
                                    "",
                                    at({{1, "1909"}, {10, "G-4"}, {21, "1"}}),
                                    at({{1, "1909"}, {6, "S"}, {10, "F-12"}, {21, "2"}, {24, "Doubled Die"},
                                        {37, "  2.50  7.00"}}),
                                    "",
                                    "",
                                    "Nickels - Jefferson (1909-1958)",
                                    "",
                                    at({{38, " F-12 MS-60"}}),
                                    "",
                                    at({{1, "1938"}, {6, "D"}, {10, "MS-60"}, {21, "1"}}),
                                    at({{9, "Any nice one"}}),
                                }));
  EXPECT_EQ(r.page->lineBudget, 52);
  EXPECT_EQ(r.ds->state.currentCategory, 0);
}

// Mode 1 prints the current category's header and wants only.
TEST(WantListingByCategory, CurrentCategoryOnly) {
  fixtures::DataSetBuilder b = wants();
  b.option("want_prices", 0);
  Reports r;
  r.start(b);

  reports::PrintWantListingByCategory(*r.page, kStartPage);

  EXPECT_EQ(r.printer.output(), text({
                                    kWantHeader,
                                    "",
                                    kWheat,
                                    "",
                                    "",
                                    at({{1, "1909"}, {10, "G-4"}, {21, "1"}}),
                                    at({{1, "1909"}, {6, "S"}, {10, "F-12"}, {21, "2"}, {24, "Doubled Die"}}),
                                }));
}

// With separator lines, a line of hyphens after every 5th want: 70 in the
// listing with the category in a column, V + 24 (+ 6 per grade column with
// prices) in the listing by category.
TEST(WantListing, SeparatorAfterEveryFifthWant) {
  for (int format : {0, 1}) {
    fixtures::DataSetBuilder b = catalogue();
    b.option("want_lines", 1);
    int c = b.category(category("Small Cents", "Lincoln Wheat", {4, 12}));
    for (int k = 0; k < 6; ++k) {
      b.coin(c, {.year = 1900 + k, .desc = k == 0 ? 2 : 0});
      b.entry({.category = c, .coin = k, .qty = 1, .grade = 4, .status = 3});
    }
    Reports r;
    r.start(b);
    if (format == 0)
      reports::PrintWantListing(*r.page, kAllCategories);
    else
      reports::PrintWantListingByCategory(*r.page, kAllCategories);
    std::vector<std::string> p = pages(r.printer.output());
    ASSERT_EQ(p.size(), 1u);
    std::string hyphens = "\n" + std::string(format == 0 ? 70 : 10 + 24, '-') + "\n";
    std::size_t at = p[0].find(hyphens);
    ASSERT_NE(at, std::string::npos) << p[0];
    EXPECT_NE(p[0].rfind("1904", at), std::string::npos);
    EXPECT_EQ(p[0].find("1905"), at + hyphens.size() + (format == 0 ? 40 : 0)) << p[0];
  }
}

}  // namespace
