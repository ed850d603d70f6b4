#include "ui/TextPrinter.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ui::PrintError;
using ui::TextPrinter;

std::vector<std::string> pagesOf(const std::string& job) {
  std::vector<std::string> pages(1);
  std::istringstream in(job);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "\f")
      pages.emplace_back();
    else
      pages.back() += line + "\n";
  }
  return pages;
}

struct LineCase {
  const char* name;
  std::function<void(TextPrinter&)> run;
  const char* expected;
  int pages;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineModel : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineModel, PrintsTheJob) {
  TextPrinter p;
  GetParam().run(p);
  p.endDoc();
  EXPECT_EQ(p.output(), GetParam().expected);
  EXPECT_EQ(p.pageCount(), GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(
    TextPrinter, LineModel,
    ::testing::Values(
        LineCase{"ColumnsCountFromOne",
                 [](TextPrinter& p) {
                   p.print("BRENTAX", false);
                   p.print("Report", false, 10);
                   p.print("x", true, 20);
                 },
                 "BRENTAX  Report    x\n", 1},
        LineCase{"ColumnAtThePositionStaysOnTheLine",
                 [](TextPrinter& p) {
                   p.print("abc", false);
                   p.print("d", true, 4);
                 },
                 "abcd\n", 1},
        LineCase{"ColumnLeftOfThePositionGoesToTheNextLine",
                 [](TextPrinter& p) {
                   p.print("abcdef", false);
                   p.print("X", true, 3);
                 },
                 "abcdef\n  X\n", 1},
        LineCase{"ColumnZeroFollowsThePreviousText",
                 [](TextPrinter& p) {
                   p.print("12", false);
                   p.print("34");
                   p.print("5");
                 },
                 "1234\n5\n", 1},
        LineCase{"TrailingBlanksAreTrimmed",
                 [](TextPrinter& p) {
                   p.print("abc   ", false);
                   p.print("", true, 40);
                   p.print("     ");
                   p.print("  x  ");
                 },
                 "abc\n\n  x\n", 1},
        LineCase{"AnUnendedLineIsKeptAtTheEndOfTheJob", [](TextPrinter& p) { p.print("tail", false); },
                 "tail\n", 1},
        LineCase{"BoldIsIgnored",
                 [](TextPrinter& p) {
                   p.setFontBold(true);
                   p.print("Cents - Lincoln", false);
                   p.setFontBold(false);
                   p.print(" (1909-)");
                 },
                 "Cents - Lincoln (1909-)\n", 1},
        LineCase{"NewPageWritesAFormFeedLine",
                 [](TextPrinter& p) {
                   p.print("one", false);
                   p.newPage();
                   p.print("two");
                 },
                 "one\n\f\ntwo\n", 2},
        LineCase{"NewPageBeforeEndDocAddsNoBlankPage",
                 [](TextPrinter& p) {
                   p.print("one");
                   p.newPage();
                 },
                 "one\n", 1},
        LineCase{"TwoNewPagesLeaveABlankPage",
                 [](TextPrinter& p) {
                   p.print("one");
                   p.newPage();
                   p.newPage();
                   p.print("three");
                 },
                 "one\n\f\n\f\nthree\n", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextPrinter, BreaksThePageWhenALineWouldGoPastLine66) {
  TextPrinter p;
  for (int i = 1; i <= 65; ++i) p.print(std::to_string(i));
  // Line 66 is printed in two parts; the tab back to column 1 needs line 67.
  p.print("66", false);
  p.print("-", false, 5);
  p.print("67", true, 1);
  p.endDoc();

  auto pages = pagesOf(p.output());
  ASSERT_EQ(pages.size(), 2u);
  std::string first;
  for (int i = 1; i <= 65; ++i) first += std::to_string(i) + "\n";
  first += "66  -\n";
  EXPECT_EQ(pages[0], first);
  EXPECT_EQ(pages[1], "67\n");
  EXPECT_EQ(p.pageCount(), 2);
}

TEST(TextPrinter, AFullPageFollowedByNewPageGivesNoBlankPage) {
  TextPrinter p;
  for (int i = 1; i <= 66; ++i) p.print("x");
  p.newPage();
  p.print("next");
  p.endDoc();
  EXPECT_EQ(p.pageCount(), 2);
  EXPECT_EQ(pagesOf(p.output()).back(), "next\n");
}

TEST(TextPrinter, MetricsAreOneUnitPerCharacter) {
  TextPrinter p;
  p.setFontName("Courier");
  p.setFontSize(8);
  EXPECT_EQ(p.textWidth("\xE9t\xE9"), 3);  // bytes, not characters of some other encoding
  EXPECT_EQ(p.textHeight("A"), 1);
  // The report page model: a line budget of 54 and 80 characters a line.
  EXPECT_EQ(p.pageHeight() / p.textHeight("A") - 12, 54);
  EXPECT_EQ(p.pageWidth() / p.textWidth("A") - 13, 80);
}

TEST(TextPrinter, EachJobReachesTheSinkAtItsEnd) {
  std::ostringstream sink;
  TextPrinter p(sink);
  p.setJobName("Coin Inventory Report");
  p.print("first job");
  EXPECT_EQ(sink.str(), "");
  EXPECT_TRUE(p.jobOpen());
  p.endDoc();
  EXPECT_EQ(sink.str(), "first job\n");
  p.endDoc();  // nothing printed since: no job
  p.print("second job");
  p.endDoc();

  EXPECT_EQ(sink.str(), "first job\n\f\nsecond job\n");
  EXPECT_EQ(p.output(), sink.str());
  EXPECT_EQ(p.jobs(), (std::vector<std::string>{"first job\n", "second job\n"}));
  EXPECT_EQ(p.pageCount(), 2);
  EXPECT_EQ(p.jobName(), "Coin Inventory Report");
}

TEST(TextPrinter, InjectedFailureThrowsOnceAndPrintsNothingOfThatCall) {
  TextPrinter p;
  p.failAtPrint(2);
  p.print("first");
  try {
    p.print("second");
    FAIL() << "the second print should fail";
  } catch (const PrintError& e) {
    EXPECT_STREQ(e.what(), "Printer not ready");
  }
  p.print("third");
  p.endDoc();
  EXPECT_EQ(p.output(), "first\nthird\n");

  p.failAtPrint(1, "Out of paper");
  EXPECT_THROW(p.print("x"), PrintError);
  p.failAtPrint(1);
  p.failAtPrint(0);  // cancelled
  EXPECT_NO_THROW(p.print("y"));
}

TEST(TextPrinter, FontListFailsWithoutAPrinter) {
  TextPrinter p;
  EXPECT_EQ(p.fontCount(), 1);
  EXPECT_EQ(p.fontName(0), "Courier");
  EXPECT_THROW(p.fontName(1), PrintError);

  p.setPrinterAvailable(false);
  EXPECT_THROW(p.fontCount(), PrintError);
  EXPECT_THROW(p.fontName(0), PrintError);
}

}  // namespace
