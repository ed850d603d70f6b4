// How a later window plugs into its menu command, and the exit check.

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

#include <stdexcept>

#include "ShellTest.h"
#include "ui/MessageBoxes.h"

namespace {

// A window factory that counts its windows.
struct Factory {
  int made = 0;
  QString name;
  shell::MDIForm1::WindowFactory make() {
    return [this](shell::MDIForm1&) -> QWidget* {
      ++made;
      auto* w = new QWidget;
      w->setObjectName(name);
      return w;
    };
  }
};

QString activeWindowName(shell::MDIForm1& w) {
  QMdiSubWindow* active = w.mdiArea()->activeSubWindow();
  return active != nullptr && active->widget() != nullptr ? active->widget()->objectName() : QString();
}

TEST(Commands, ARegisteredWindowOpensOnceAndComesBackToTheFront) {
  shelltest::Shell s;
  auto& w = s.start();
  Factory notes{0, QStringLiteral("notes1")};
  Factory marks{0, QStringLiteral("mm")};
  w.registerCommand(QStringLiteral("note_maint"), notes.make());
  w.registerCommand(QStringLiteral("menu_mm"), marks.make());
  EXPECT_TRUE(s.find<QAction>("note_maint")->isEnabled());
  EXPECT_TRUE(s.find<QAction>("menu_mm")->isEnabled());

  s.trigger("note_maint");
  s.trigger("menu_mm");
  ASSERT_EQ(w.mdiArea()->subWindowList().size(), 2);
  EXPECT_EQ(activeWindowName(w), QStringLiteral("mm"));

  s.trigger("note_maint");
  EXPECT_EQ(notes.made, 1) << "an open window is brought back, not built again";
  EXPECT_EQ(activeWindowName(w), QStringLiteral("notes1"));
  EXPECT_EQ(w.mdiArea()->subWindowList().size(), 2);

  // A window that closes itself (its EXIT button) takes its frame along, and
  // the next command builds a new one.
  QPointer<QMdiSubWindow> frame = w.mdiArea()->activeSubWindow();
  frame->widget()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.isNull());
  EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
  s.trigger("note_maint");
  EXPECT_EQ(notes.made, 2);

  // Closing by the frame closes the window inside it.
  frame = w.mdiArea()->activeSubWindow();
  QPointer<QWidget> inside = frame->widget();
  frame->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.isNull());
  EXPECT_TRUE(inside.isNull());
}

TEST(Commands, AChildWindowKeepsTheSizeItWasLaidOutIn) {
  shelltest::Shell s;
  auto& w = s.start();
  w.resize(1000, 700);
  w.show();
  auto* notes = new QWidget;
  notes->resize(420, 260);
  QMdiSubWindow* frame = w.addChildWindow(notes);
  EXPECT_EQ(notes->size(), QSize(420, 260));
  EXPECT_TRUE(frame->geometry().contains(notes->geometry().translated(frame->pos())));

  auto* grid = new QWidget;
  grid->setWindowState(Qt::WindowMaximized);
  EXPECT_TRUE(w.addChildWindow(grid)->isMaximized());
}

TEST(Commands, AFailingGuardShowsItsTextAndOpensNothing) {
  shelltest::Shell s;
  auto& w = s.start();  // an empty data directory: no categories
  Factory prices{0, QStringLiteral("prices")};
  w.registerCommand(QStringLiteral("menu_prices"), prices.make());
  {
    ui::ScopedMessageBoxDouble boxes;
    s.trigger("menu_prices");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Stop);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("BRENTAX"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("No categories have been defined.  Prices not available."));
  }
  EXPECT_EQ(prices.made, 0);
  EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());

  // The same command once the table has a category.
  w.dataSet().categories.emplace_back();
  s.trigger("menu_prices");
  EXPECT_EQ(prices.made, 1);
}

TEST(Commands, AModalCommandRunsItsDialogAndDeletesIt) {
  shelltest::Shell s;
  auto& w = s.start();
  QPointer<QDialog> made;
  w.registerCommand(QStringLiteral("menu_useroptions"), [&](shell::MDIForm1&) -> QWidget* {
    auto* d = new QDialog;
    QTimer::singleShot(0, d, &QDialog::accept);
    made = d;
    return d;
  });
  s.trigger("menu_useroptions");
  EXPECT_TRUE(made.isNull()) << "the dialog is deleted after it has run";
  EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
}

TEST(Commands, OnlyTheWindowCommandsOfTheMenuCanBeRegistered) {
  shelltest::Shell s;
  auto& w = s.open();
  auto none = [](shell::MDIForm1&) -> QWidget* { return nullptr; };
  EXPECT_THROW(w.registerCommand(QStringLiteral("menu_inventry"), none), std::invalid_argument);
  EXPECT_THROW(w.registerCommand(QStringLiteral("menu_exit"), none), std::invalid_argument);
  EXPECT_THROW(w.registerCommand(QStringLiteral("menu_coins"), none), std::invalid_argument);
  EXPECT_NO_THROW(w.registerCommand(QStringLiteral("menu_inventory"), none));
}

// --- exit -----------------------------------------------------------------------

TEST(Exit, AsksForEveryWindowWithEditsAndCancelKeepsTheProgramAndTheEdits) {
  shelltest::Shell s;
  auto& w = s.start();
  w.show();
  w.dataSet().flag(store::Pending::Category) = 1;
  w.dataSet().flag(store::Pending::MintMark) = 2;
  {
    ui::ScopedMessageBoxDouble boxes;
    boxes.queueAnswer(true);
    boxes.queueAnswer(false);
    s.trigger("menu_exit");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    for (const auto& box : boxes.boxes) EXPECT_EQ(box.style, ui::MessageStyle::Confirm);
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("Changes have been made to the Category Table.  Choose OK to exit without saving."));
    EXPECT_EQ(boxes.boxes[1].text,
              QStringLiteral("Changes have been made to the Mint Mark Table.  Choose OK to exit without saving."));
  }
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.dataSet().flag(store::Pending::Category), 1);
  EXPECT_EQ(w.dataSet().flag(store::Pending::MintMark), 2);

  // Closing the window by its frame asks the same; Cancel on the first
  // question refuses the close.
  {
    ui::ScopedMessageBoxDouble boxes;
    boxes.queueAnswer(false);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(boxes.boxes.size(), 1u);
  }
  EXPECT_TRUE(w.isVisible());

  {
    ui::ScopedMessageBoxDouble boxes;
    boxes.queueAnswer(true);
    boxes.queueAnswer(true);
    s.trigger("menu_exit");
    EXPECT_EQ(boxes.boxes.size(), 2u);
  }
  EXPECT_FALSE(w.isVisible());
}

TEST(Exit, WithNothingPendingTheProgramEndsWithoutAQuestion) {
  shelltest::Shell s;
  auto& w = s.start();
  w.show();
  auto before = s.dir.read("brentax.cdb");
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(s.dir.read("brentax.cdb"), before) << "nothing is written at exit";
}

}  // namespace
