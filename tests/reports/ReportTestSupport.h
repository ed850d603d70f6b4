#pragma once
// Shared set-up of the report tests: a small catalogue written straight from
// the file layouts, a started data set over a temporary directory, the text
// printer (66 lines of 93 characters, every character 1 x 1) and a page model
// whose header date is fixed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/DataSetBuilder.h"
#include "fixtures/TempDir.h"
#include "reports/PageModel.h"
#include "reports/Reports.h"
#include "store/DataSet.h"
#include "ui/TextPrinter.h"

namespace reporttest {

inline constexpr const char* kDate = "03-04-2025";

// Grades G-4, F-12, XF-40, MS-60, PR-65; mint marks blank, D, S; varieties
// blank, "Doubled Die", "Large Date". No categories yet.
inline fixtures::DataSetBuilder catalogue() {
  fixtures::DataSetBuilder b;
  b.grade(4, "G-4", "Good").grade(12, "F-12", "Fine").grade(40, "XF-40", "Extremely Fine")
      .grade(60, "MS-60", "Uncirculated").grade(65, "PR-65", "Proof");
  b.mintMark("  ", "None").mintMark("D ", "Denver").mintMark("S ", "San Francisco");
  b.variety("").variety("Doubled Die").variety("Large Date");
  return b;
}

inline fixtures::CategorySpec category(const std::string& desc, const std::string& type,
                                       std::vector<int> templ = {4, 12, 40, 60}) {
  fixtures::CategorySpec c;
  c.desc = desc;
  c.type = type;
  c.typeYears = "1909-1958";
  c.templ = std::move(templ);
  return c;
}

struct Reports {
  fixtures::TempDir dir;
  store::RecordingServices services;
  std::unique_ptr<store::DataSet> ds;
  ui::TextPrinter printer;
  std::unique_ptr<reports::PageModel> page;

  // Writes the data set, starts it, makes `current` the current category.
  void start(fixtures::DataSetBuilder& b, int current = 0) {
    b.write(dir.path());
    ds = std::make_unique<store::DataSet>(dir.path(), services);
    ds->loadCatalogue();
    ASSERT_EQ(ds->ReopenInventory(), 0);
    ds->selectCategory(current);
    page = std::make_unique<reports::PageModel>(*ds, printer);
    page->setToday({2025, 3, 4});
  }
  void select(int index) { ds->selectCategory(index); }

  // The stop and information boxes shown, in order.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& m : services.messages) out.push_back(m.text);
    return out;
  }
};

// Lines joined, each ended by "\n"; "\f" lines separate pages.
inline std::string text(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// The pages of a printed output.
inline std::vector<std::string> pages(const std::string& output) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t ff = output.find("\f\n", start);
    out.push_back(output.substr(start, ff == std::string::npos ? std::string::npos : ff - start));
    if (ff == std::string::npos) break;
    start = ff + 2;
  }
  return out;
}

inline int lineCount(const std::string& page) {
  int n = 0;
  for (char c : page) n += c == '\n';
  return n;
}

}  // namespace reporttest

namespace reporttest {

// One printed line built from texts at 1-based columns, as a page shows it:
// blanks in between, trailing blanks removed.
inline std::string at(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string line;
  for (const auto& [column, piece] : pieces) {
    auto x = static_cast<std::size_t>(column - 1);
    if (line.size() < x + piece.size()) line.resize(x + piece.size(), ' ');
    line.replace(x, piece.size(), piece);
  }
  auto end = line.find_last_not_of(' ');
  line.erase(end == std::string::npos ? 0 : end + 1);
  return line;
}

}  // namespace reporttest
