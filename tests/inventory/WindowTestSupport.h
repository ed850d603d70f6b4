#pragma once
// Shared set-up of the inventory window tests: the fixture data set of the
// operation tests, started on a category, and the entry window or fast add
// opened over it the way the coin grid opens them, driven by control name.

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>

#include "InventoryTestSupport.h"
#include "fixtures/WindowControls.h"
#include "inventory/CoinMaint.h"
#include "inventory/FastAdd.h"
#include "ui/CodePage.h"

namespace wintest {

using fixtures::child;
using fixtures::text;
using fixtures::shown;
using fixtures::enabled;
using fixtures::click;
using fixtures::showActive;

// What a screen reader is told of a control.
inline QString spokenName(QWidget& window, const char* name) {
  return QAccessible::queryAccessibleInterface(child(window, name))->text(QAccessible::Name);
}
inline QString spokenRole(QWidget& window, const char* name) {
  return QAccessible::queryAccessibleInterface(child(window, name))->text(QAccessible::Description);
}

// Types into a field as the collector does: the old text selected and
// replaced keystroke by keystroke.
inline void type(QWidget& window, const char* name, const QString& typed) {
  auto* e = child<QLineEdit>(window, name);
  e->setFocus();
  e->selectAll();
  if (typed.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
  for (qsizetype i = 0; i < typed.size(); ++i) {
    // QTest types ASCII only; other characters (a pair of surrogates as one)
    // go in as a key event carrying the character, as an input method sends them.
    const qsizetype n = typed[i].isHighSurrogate() && i + 1 < typed.size() ? 2 : 1;
    if (typed[i].unicode() < 0x80) QTest::keyClicks(e, typed.mid(i, 1));
    else QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, typed.mid(i, n), Qt::NoModifier);
    i += n - 1;
  }
}

// Leaves the field with Tab, so that its focus-out rules run.
inline void leave(QWidget& window, const char* name) {
  auto* e = child(window, name);
  e->setFocus();
  QTest::keyClick(e, Qt::Key_Tab);
}

inline QWidget* focused(QWidget& window) { return window.focusWidget(); }

// A key as the collector presses it: to the widget that has the focus, which
// must be one of the window's own controls (a window whose focus is lost
// does not see its keys).
inline void pressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Back from a modal window the window system makes the window active again;
  // the offscreen platform has to be told.
  QWidget* top = window.window();
  if (QApplication::activeWindow() != top) {
    top->activateWindow();
    QApplication::setActiveWindow(top);
  }
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr) << "no widget has the focus";
  ASSERT_TRUE(window.isAncestorOf(target)) << "the focus is on " << target->metaObject()->className() << " \""
                                           << target->objectName().toStdString() << "\", not on a control of "
                                           << window.objectName().toStdString();
  QTest::keyClick(target, key, modifiers);
}

// The fixture data set started on `category`, with the entry window of one
// coin row and grade column over it.
struct EntryWindow {
  invtest::Started s;
  std::unique_ptr<inventory::CoinMaint> w;

  EntryWindow(int category, int row, int column, fixtures::DataSetBuilder b = invtest::catalogue()) {
    s.start(std::move(b), category);
    open(row, column);
  }
  void open(int row, int column) {
    w = std::make_unique<inventory::CoinMaint>(*s.ds, *s.ops, row, column);
    showActive(*w);
  }
  inventory::CoinMaint& operator*() { return *w; }
  store::DataSet& ds() { return *s.ds; }
  std::string today() const { return s.ds->state.todayText; }
};

// A category whose template holds a grade of every family (circulated,
// uncirculated, proof) and a coin of every coinage kind, each with one entry
// in a grade it was struck in.
inline fixtures::DataSetBuilder kindsCatalogue() {
  fixtures::DataSetBuilder b;
  b.grade(4, "G-4", "Good").grade(12, "F-12", "Fine").grade(60, "MS-60", "Uncirculated").grade(65, "PR-65", "Proof");
  b.mintMark("  ", "None");
  b.variety("");
  fixtures::CategorySpec c{.desc = "Half Dollars", .type = "Franklin", .typeYears = "1948-1963"};
  c.templ = {4, 12, 60, 65};
  int cat = b.category(c);
  for (int kind = 0; kind <= 4; ++kind) {
    b.coin(cat, {.year = 1950 + kind, .exists = kind});
    b.entry({.category = cat, .coin = kind, .qty = 1, .grade = kind == 1 ? 65 : 60, .status = 1});
  }
  return b;
}

}  // namespace wintest
