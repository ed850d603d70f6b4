#include "ui/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "ui/Pointer.h"

namespace {

using ui::MessageBoxes;
using ui::MessageStyle;

TEST(MessageBoxDouble, RecordsBoxesAndAnswersConfirmsFromTheQueue) {
  ui::ScopedMessageBoxDouble boxes;
  boxes.queueAnswer(false);
  boxes.queueAnswer(true);

  EXPECT_TRUE(MessageBoxes::stop("Stop text"));  // takes no queued answer
  EXPECT_FALSE(MessageBoxes::confirm("Changes have been made.\rChoose OK to exit without saving."));
  EXPECT_TRUE(MessageBoxes::confirm("second"));
  EXPECT_TRUE(MessageBoxes::confirm("queue empty: OK"));
  MessageBoxes::setWindowTitle("BRENTAX Notes");
  EXPECT_TRUE(MessageBoxes::warning("titled"));
  MessageBoxes::setWindowTitle("BRENTAX");
  EXPECT_TRUE(MessageBoxes::information("info"));

  ASSERT_EQ(boxes.boxes.size(), 6u);
  EXPECT_EQ(boxes.boxes[0].style, MessageStyle::Stop);
  EXPECT_EQ(boxes.boxes[1].style, MessageStyle::Confirm);
  EXPECT_EQ(boxes.boxes[1].text, "Changes have been made.\rChoose OK to exit without saving.");
  EXPECT_EQ(boxes.boxes[1].title, "BRENTAX");
  EXPECT_EQ(boxes.boxes[4].style, MessageStyle::Warning);
  EXPECT_EQ(boxes.boxes[4].title, "BRENTAX Notes");
  EXPECT_EQ(boxes.boxes[5].style, MessageStyle::Information);
}

TEST(MessageBoxDouble, AnswersPromptsAndCountsBeeps) {
  ui::ScopedMessageBoxDouble boxes;
  boxes.queuePromptAnswer("27995000");

  EXPECT_EQ(MessageBoxes::prompt("Enter Mintage\r\r1909-S  VDB", "Change Coin", "484000"), "27995000");
  EXPECT_EQ(MessageBoxes::prompt("again"), "");  // nothing queued: as Cancel
  MessageBoxes::beep();
  MessageBoxes::beep();

  ASSERT_EQ(boxes.prompts.size(), 2u);
  EXPECT_EQ(boxes.prompts[0].title, "Change Coin");
  EXPECT_EQ(boxes.prompts[0].prompt, "Enter Mintage\r\r1909-S  VDB");
  EXPECT_EQ(boxes.prompts[0].defaultText, "484000");
  EXPECT_EQ(boxes.prompts[1].title, "BRENTAX");
  EXPECT_EQ(boxes.beeps, 2);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(MessageBoxDouble, ScopedDoublePutsThePreviousOneBack) {
  ui::MessageBoxDouble* before = MessageBoxes::testDouble();
  {
    ui::ScopedMessageBoxDouble outer;
    {
      ui::ScopedMessageBoxDouble inner;
      MessageBoxes::information("to inner");
      EXPECT_EQ(inner.boxes.size(), 1u);
    }
    EXPECT_EQ(MessageBoxes::testDouble(), &outer);
    EXPECT_TRUE(outer.boxes.empty());
  }
  EXPECT_EQ(MessageBoxes::testDouble(), before);
}

TEST(MessageBoxes, BuildsEachStyleWithItsIconAndButtons) {
  struct Case {
    MessageStyle style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
  };
  for (Case c : {Case{MessageStyle::Stop, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok},
                 Case{MessageStyle::Confirm, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel,
                      QMessageBox::Cancel},
                 Case{MessageStyle::Information, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok},
                 Case{MessageStyle::Warning, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok}}) {
    SCOPED_TRACE(static_cast<int>(c.style));
    auto box = MessageBoxes::makeMessageBox(c.style, "first\r\nsecond\rthird");
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_EQ(box->standardButtons(), c.buttons);
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(c.defaultButton));
    EXPECT_EQ(box->escapeButton(), box->button(c.defaultButton));
    EXPECT_EQ(box->windowTitle(), "BRENTAX");
    EXPECT_EQ(box->text(), "first\nsecond\nthird");
  }
}

TEST(MessageBoxes, BuildsThePromptDialog) {
  auto dialog = MessageBoxes::makePromptDialog("Enter Mintage\r\r1909", "", "100");
  EXPECT_EQ(dialog->windowTitle(), "BRENTAX");
  EXPECT_EQ(dialog->labelText(), "Enter Mintage\n\n1909");
  EXPECT_EQ(dialog->textValue(), "100");
  EXPECT_EQ(dialog->inputMode(), QInputDialog::TextInput);

  // A long title is not cut by the frame: the box is wider than the title.
  auto titled = MessageBoxes::makePromptDialog("Year:",
                                               "Resequence Category Type", "");
  titled->adjustSize();
  EXPECT_GT(titled->width(), QFontMetrics(titled->font()).horizontalAdvance("Resequence Category Type") + 100);
}

Qt::CursorShape overrideShape() {
  const QCursor* c = QGuiApplication::overrideCursor();
  return c == nullptr ? Qt::ArrowCursor : c->shape();
}

TEST(Pointer, ScopedPointersNestAndLeaveNoOverrideBehind) {
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  {
    ui::ScopedPointer busy;
    EXPECT_EQ(ui::pointer(), ui::Pointer::Hourglass);
    EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    {
      ui::ScopedPointer price(ui::Pointer::Crosshair);
      EXPECT_EQ(overrideShape(), Qt::CrossCursor);
    }
    EXPECT_EQ(overrideShape(), Qt::WaitCursor);
  }
  EXPECT_EQ(ui::pointer(), ui::Pointer::Default);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  ui::setPointer(ui::Pointer::Crosshair);
  ui::setPointer(ui::Pointer::Hourglass);
  ui::setPointer(ui::Pointer::Default);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
