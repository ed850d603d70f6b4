#pragma once
// Shared set-up of the window tests: a main window over a temporary data
// directory, started the way the event loop starts it, but step by step.

#include <QAction>
#include <QLabel>
#include <QMetaObject>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

#include "fixtures/DataSetBuilder.h"
#include "fixtures/TempDir.h"
#include "shell/MainWindow.h"
#include "store/DataSet.h"

namespace shelltest {

struct Shell {
  fixtures::TempDir dir;
  std::unique_ptr<shell::MDIForm1> window;

  // The window as its load event leaves it: nothing loaded yet.
  shell::MDIForm1& open() {
    window = std::make_unique<shell::MDIForm1>(dir.path());
    return *window;
  }
  // Runs the two start-up timers' handlers in order, as the event loop would.
  shell::MDIForm1& start() {
    if (!window) open();
    QMetaObject::invokeMethod(window.get(), "Timer1_Timer");
    QMetaObject::invokeMethod(window.get(), "ReopenInventory");
    return *window;
  }
  store::DataSet& ds() { return window->dataSet(); }

  template <class T = QAction>
  T* find(const char* name) const {
    return window->findChild<T*>(QString::fromLatin1(name));
  }
  QString status() const { return find<QLabel>("msg1")->text(); }
  void trigger(const char* item) const { find<QAction>(item)->trigger(); }
};

inline fixtures::CoinSpec coin(int year, int mm = 0, double mintage = 0,
                               std::vector<std::pair<int, float>> prices = {}) {
  fixtures::CoinSpec c;
  c.year = year;
  c.mm = mm;
  c.mintage = mintage;
  c.prices = std::move(prices);
  return c;
}

// Two categories with grades, mint marks and varieties: enough for every guard
// to pass.
inline fixtures::DataSetBuilder smallCatalogue() {
  fixtures::DataSetBuilder b;
  b.grade(4, "G-4", "Good").grade(12, "F-12", "Fine").grade(60, "MS-60", "Uncirculated");
  b.mintMark("  ", "None").mintMark("D ", "Denver");
  b.variety("");
  fixtures::CategorySpec wheat;
  wheat.desc = "Small Cents";
  wheat.type = "Lincoln Wheat";
  wheat.typeYears = "1909-1958";
  wheat.templ = {4, 12, 60};
  int w = b.category(wheat);
  fixtures::CategorySpec nickel;
  nickel.desc = "Nickels";
  nickel.type = "Jefferson";
  nickel.typeYears = "1938-2003";
  nickel.templ = {12, 60};
  int n = b.category(nickel);
  b.coin(w, coin(1909, 0, 27995000));
  b.coin(w, coin(1909, 1, 1825000));
  b.coin(n, coin(1938, 0, 19496000));
  return b;
}

}  // namespace shelltest
