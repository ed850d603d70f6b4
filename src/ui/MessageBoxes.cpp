#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

#include "ui/Modal.h"

namespace ui {

namespace {

QString gTitle = QStringLiteral("BRENTAX");
QPointer<QWidget> gOwner;
MessageBoxDouble* gDouble = nullptr;
// Room in a title bar beside the title: the window's icon, its three
// buttons and the margins, at the size window managers draw them.
constexpr int kTitleBarRoom = 140;

QWidget* owner() {
  if (gOwner) return gOwner;
  return QApplication::activeWindow();
}

}  // namespace

bool MessageBoxDouble::answer(const Box& box) {
  boxes.push_back(box);
  if (onBox) onBox(box);
  if ((box.style != MessageStyle::Confirm && !box.withCancel) || answers_.empty()) return true;
  bool ok = answers_.front();
  answers_.pop_front();
  return ok;
}

QString MessageBoxDouble::answer(const Prompt& prompt) {
  prompts.push_back(prompt);
  if (promptAnswers_.empty()) return {};
  QString text = promptAnswers_.front();
  promptAnswers_.pop_front();
  return text;
}

void MessageBoxes::setWindowTitle(const QString& title) { gTitle = title; }
QString MessageBoxes::windowTitle() { return gTitle; }
void MessageBoxes::setOwner(QWidget* owner) { gOwner = owner; }
void MessageBoxes::setTestDouble(MessageBoxDouble* testDouble) { gDouble = testDouble; }
MessageBoxDouble* MessageBoxes::testDouble() { return gDouble; }

QString MessageBoxes::withLineBreaks(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

std::unique_ptr<QMessageBox> MessageBoxes::makeMessageBox(MessageStyle style, const QString& text) {
  QMessageBox::Icon icon = QMessageBox::Information;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  switch (style) {
    case MessageStyle::Stop: icon = QMessageBox::Critical; break;
    case MessageStyle::Confirm:
      icon = QMessageBox::Question;
      buttons = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case MessageStyle::Information: icon = QMessageBox::Information; break;
    case MessageStyle::Warning: icon = QMessageBox::Warning; break;
  }
  auto box = std::make_unique<QMessageBox>(icon, gTitle, withLineBreaks(text), buttons, owner());
  if (style == MessageStyle::Confirm) {
    // Cancel is the default so that an Enter pressed by habit does not proceed.
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
  } else {
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
  }
  return box;
}

bool MessageBoxes::show(MessageStyle style, const QString& text) {
  if (gDouble != nullptr) return gDouble->answer(MessageBoxDouble::Box{style, gTitle, text});
  auto box = makeMessageBox(style, text);
  execModal(*box);
  return style != MessageStyle::Confirm || box->clickedButton() == box->button(QMessageBox::Ok);
}

bool MessageBoxes::confirmOkDefault(const QString& text) {
  if (gDouble != nullptr) return gDouble->answer(MessageBoxDouble::Box{MessageStyle::Confirm, gTitle, text});
  auto box = makeMessageBox(MessageStyle::Confirm, text);
  box->setDefaultButton(QMessageBox::Ok);
  execModal(*box);
  return box->clickedButton() == box->button(QMessageBox::Ok);
}

bool MessageBoxes::showTitled(MessageStyle style, const QString& title, const QString& text, bool withCancel) {
  const bool cancel = withCancel && style != MessageStyle::Confirm;
  if (gDouble != nullptr) return gDouble->answer(MessageBoxDouble::Box{style, title, text, cancel});
  auto box = makeMessageBox(style, text);
  box->setWindowTitle(title);
  if (cancel) {
    box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Cancel);
  }
  box->exec();
  return (style != MessageStyle::Confirm && !cancel) || box->clickedButton() == box->button(QMessageBox::Ok);
}

std::unique_ptr<QInputDialog> MessageBoxes::makePromptDialog(const QString& prompt, const QString& title,
                                                             const QString& defaultText) {
  auto dialog = std::make_unique<QInputDialog>(owner());
  const QString shownTitle = title.isEmpty() ? gTitle : title;
  dialog->setWindowTitle(shownTitle);
  // Wide enough for its whole title beside the frame's buttons: a window
  // manager cuts a title that does not fit ("Resequ… ory Type").
  QFont bold = QApplication::font("QMdiSubWindowTitleBar");
  bold.setBold(true);  // as most window managers draw a title
  const QFontMetrics titleFont(bold);
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setLabelText(withLineBreaks(prompt));
  dialog->setTextValue(defaultText);
  // The dialog takes its width from its layout, so the text box carries it.
  if (auto* box = dialog->findChild<QLineEdit*>())
    box->setMinimumWidth(titleFont.horizontalAdvance(shownTitle) + kTitleBarRoom);
  return dialog;
}

QString MessageBoxes::prompt(const QString& prompt, const QString& title, const QString& defaultText) {
  if (gDouble != nullptr)
    return gDouble->answer(MessageBoxDouble::Prompt{title.isEmpty() ? gTitle : title, prompt, defaultText});
  auto dialog = makePromptDialog(prompt, title, defaultText);
  if (execModal(*dialog) != QDialog::Accepted) return {};
  return dialog->textValue();
}

void MessageBoxes::beep() {
  if (gDouble != nullptr) {
    ++gDouble->beeps;
    return;
  }
  QApplication::beep();
}

}  // namespace ui
