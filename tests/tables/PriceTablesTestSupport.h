#pragma once
// Shared set-up of the grade, template and price window tests: a data set
// built from the file layouts and started as the program starts it, and the
// controls of a window found and driven by name.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures/DataSetBuilder.h"
#include "fixtures/TempDir.h"
#include "fixtures/WindowControls.h"
#include "store/Check.h"
#include "store/DataSet.h"
#include "store/Files.h"
#include "ui/CodePage.h"
#include "ui/MessageBoxes.h"
#include "ui/Pointer.h"

namespace pricetest {

using fixtures::child;
using fixtures::text;
using fixtures::shown;
using fixtures::enabled;
using fixtures::click;
using fixtures::showActive;
using fixtures::boxTexts;

inline QStringList items(QWidget& window, const char* name) { return fixtures::listRows(window, name); }

struct Started {
  fixtures::TempDir dir;
  store::RecordingServices services;
  std::unique_ptr<store::DataSet> ds;
  fixtures::DataSetBuilder built;

  explicit Started(const fixtures::DataSetBuilder& b, int category = 0) : built(b) {
    store::faults::clear();
    built.write(dir.path());
    start(category);
  }
  ~Started() {
    store::faults::clear();
    ui::setPointer(ui::Pointer::Default);
  }
  void start(int category = 0) {
    ds.reset();
    ds = std::make_unique<store::DataSet>(dir.path(), services);
    ds->loadCatalogue();
    ds->ReopenInventory();
    ds->selectCategory(category);
  }
  // A fresh start-up's view of the files, apart from the one the window uses.
  std::unique_ptr<store::DataSet> reread() {
    auto fresh = std::make_unique<store::DataSet>(dir.path(), services);
    fresh->loadCatalogue();
    fresh->ReopenInventory();
    return fresh;
  }
  std::vector<std::string> problems() const { return store::checkDataSet(dir.path()).lines; }
  const fixtures::CoinSpec& coin(int category, int index) const {
    return built.categories[static_cast<std::size_t>(category)].coins[static_cast<std::size_t>(index)];
  }
};

}  // namespace pricetest
