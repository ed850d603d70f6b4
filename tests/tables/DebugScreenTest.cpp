// The debug window inside the main window: a button fills the grid with its
// view, Dump writes brentax.asc and says so, EXIT and Escape close it.

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "fixtures/WindowControls.h"
#include "shell/ShellTest.h"
#include "tables/DebugScreen.h"
#include "tools/ToolFixtures.h"
#include "ui/Grid.h"

namespace {

struct Debug {
  shelltest::Shell s;
  tables::DebugScreen* w = nullptr;

  Debug() {
    tooltest::realisticSet().write(s.dir.path());
    auto& main = s.start();
    main.show();
    main.registerCommand(QStringLiteral("menu_debug"),
                         [](shell::MDIForm1& m) -> QWidget* { return new tables::DebugScreen(m.dataSet()); });
    s.trigger("menu_debug");
    w = main.findChild<tables::DebugScreen*>(QStringLiteral("debugscreen"));
  }
  void click(const char* name) {
    QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
  }
  ui::Grid* grid() { return w->findChild<ui::Grid*>(QStringLiteral("Grid1")); }
};

TEST(DebugScreen, ShowsAViewPerButtonAndDumpsTheCatalogue) {
  Debug d;
  ASSERT_NE(d.w, nullptr);
  EXPECT_EQ(d.w->windowTitle(), QStringLiteral("DEBUG"));
  EXPECT_EQ(d.s.status(), tables::DebugScreen::statusLine());
  ui::Grid* g = d.grid();
  EXPECT_EQ(g->backColor(), 0x808080u);
  EXPECT_EQ(g->foreColor(), 0x00FFFFu);

  d.click("file4button");  // COINS
  EXPECT_EQ(g->fixedRows(), 1);
  EXPECT_EQ(g->fixedCols(), 0);
  EXPECT_EQ(g->rows(), 1 + 5);
  EXPECT_EQ(g->cols(), 14);
  EXPECT_EQ(g->cellText(0, 0), QStringLiteral("SER"));
  EXPECT_EQ(g->cellText(4, 1), QStringLiteral("1955"));
  d.click("file5button");  // GRADES: the grid takes the new shape
  EXPECT_EQ(g->rows(), 1 + 3);
  EXPECT_EQ(g->cols(), 3);
  EXPECT_EQ(g->cellText(2, 2), QStringLiteral("Fine"));

  d.click("dumpbutton");
  EXPECT_TRUE(d.s.dir.exists("brentax.asc"));
  EXPECT_EQ(d.s.status(), QStringLiteral("The catalogue is in brentax.asc: 4 coins"));

  QTest::keyClick(d.grid(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(d.s.window->mdiArea()->subWindowList().isEmpty());
  EXPECT_EQ(d.s.status(), QString());
}

}  // namespace
