#pragma once
// Shared set-up of the data-set tests: a standard small catalogue and a started
// data set over a temporary directory.

#include <memory>

#include "fixtures/DataSetBuilder.h"
#include "fixtures/TempDir.h"
#include "store/DataSet.h"
#include "store/Files.h"

namespace dstest {

// Two categories of Lincoln cents and a category of Jefferson nickels, grades
// G-4, F-12, XF-40, MS-60, PR-65; mint marks blank, D, S; two varieties.
inline fixtures::DataSetBuilder standardCatalogue() {
  fixtures::DataSetBuilder b;
  b.grade(4, "G-4", "Good").grade(12, "F-12", "Fine").grade(40, "XF-40", "Extremely Fine")
      .grade(60, "MS-60", "Uncirculated").grade(65, "PR-65", "Proof");
  b.mintMark("  ", "None").mintMark("D ", "Denver").mintMark("S ", "San Francisco");
  b.variety("").variety("Doubled Die");
  fixtures::CategorySpec wheat;
  wheat.desc = "Small Cents";
  wheat.type = "Lincoln Wheat";
  wheat.typeYears = "1909-1958";
  wheat.templ = {4, 12, 40, 60};
  wheat.defaultPrice = 0.25f;
  int w = b.category(wheat);
  fixtures::CategorySpec memorial;
  memorial.desc = "Small Cents";
  memorial.type = "Lincoln Memorial";
  memorial.typeYears = "1959-     ";
  memorial.templ = {60, 65};
  int m = b.category(memorial);
  fixtures::CategorySpec nickel;
  nickel.desc = "Nickels";
  nickel.type = "Jefferson";
  nickel.typeYears = "1938-2003";
  nickel.templ = {12, 60};
  int n = b.category(nickel);
  b.coin(w, {.year = 1909, .mintage = 27995000, .prices = {{4, 12.5f}, {12, 0}}});
  b.coin(m, {.year = 1959, .mintage = 609715000});
  b.coin(w, {.year = 1909, .mm = 2, .mintage = 1825000});
  b.coin(w, {.year = 1955, .desc = 1, .mintage = 20000});
  b.coin(m, {.year = 1960, .mm = 1, .exists = 2});
  (void)n;  // Jefferson keeps only its placeholder record
  return b;
}

struct Started {
  fixtures::TempDir dir;
  store::RecordingServices services;
  std::unique_ptr<store::DataSet> ds;
  int openCode = -1;

  Started() = default;
  // The builder's files written, then started.
  explicit Started(fixtures::DataSetBuilder b) {
    b.write(dir.path());
    start();
  }
  void start() {
    ds.reset();
    ds = std::make_unique<store::DataSet>(dir.path(), services);
    ds->loadCatalogue();
    openCode = ds->ReopenInventory();
  }
};

// A data set written from a builder and started, with the file layer's
// injected failures cleared before and after; restart() starts a new one on
// the same files, as the next run of the program would.
struct StartedFixture {
  explicit StartedFixture(fixtures::DataSetBuilder b) {
    store::faults::clear();
    b.write(s.dir.path());
    s.start();
  }
  ~StartedFixture() { store::faults::clear(); }
  store::DataSet& ds() { return *s.ds; }
  void restart() {
    s.ds.reset();
    s.start();
  }
  Started s;
};

}  // namespace dstest
