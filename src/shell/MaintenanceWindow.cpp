#include "shell/MaintenanceWindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "shell/HelpContext.h"
#include "store/Lenient.h"
#include "shell/MainWindow.h"
#include "ui/CodePage.h"
#include "ui/Keys.h"
#include "ui/MessageBoxes.h"

namespace shell {

MaintenanceWindow::MaintenanceWindow(store::DataSet& ds, MaintenanceConventions conventions, QWidget* parent)
    : QWidget(parent), ds_(ds), conventions_(std::move(conventions)), statusLine_(conventions_.statusLine) {
  setObjectName(conventions_.formName);
  setWindowTitle(conventions_.caption);
  if (conventions_.helpContext >= 0) setHelpContext(this, conventions_.helpContext);
}

MaintenanceWindow::~MaintenanceWindow() {
  // A window taken down with the program gets no close event: its edits go
  // with it, and the lock it holds must not outlive it.
  if (unloaded_) return;
  if (conventions_.flag != store::Pending::kCount) pending() = 0;
  if (menusLocked_) ds_.services().EnableMainMenus();
}

// --- 1, 2 -----------------------------------------------------------------------------

void MaintenanceWindow::conventionsOnLoad() {
  previewKeysOf(this);
  // The size the window was laid out in, before any frame maximises it.
  if (!designSize_.isValid()) designSize_ = size();
  statusLine_ = conventions_.statusLine;
  ds_.SetStatus(statusLine_);
  if (conventions_.locksMainMenus && !menusLocked_) {
    ds_.services().DisableMainMenus();
    menusLocked_ = true;
  }
}

void MaintenanceWindow::setStatusLine(const std::string& line) {
  statusLine_ = line;
  ds_.SetStatus(line);
}

void MaintenanceWindow::Form_Activate() {
  // The window's own line: the status text of the program may meanwhile be
  // another window's.
  if (!unloaded_) ds_.SetStatus(statusLine_);
}

void MaintenanceWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  previewKeysOf(this);
  // Inside the main window the frame is what gets activated.
  if (!activationHooked_) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
      connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] { Form_Activate(); });
      activationHooked_ = true;
      // A frame shown maximised at once has no size of its own to come back
      // to when another window takes the area (the variety window over the
      // coin list) or the collector restores it: it gets the window's.
      if (designSize_.isValid()) {
        QPointer<QMdiSubWindow> f(frame);
        const QSize design = designSize_;
        QTimer::singleShot(0, frame, [f, design] {
          if (!f) return;
          const bool maximised = f->isMaximized();
          if (maximised) f->showNormal();
          const QMargins m = f->contentsMargins();
          f->resize(design + QSize(m.left() + m.right(), m.top() + m.bottom()));
          if (maximised) f->showMaximized();
        });
      }
    }
  }
}

void MaintenanceWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Back from a modal box or another program: the window is active again when
  // it is the active child of the main window (or a window of its own).
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (frame == nullptr || (frame->mdiArea() != nullptr && frame->mdiArea()->activeSubWindow() == frame))
    Form_Activate();
}

// --- 3 ----------------------------------------------------------------------------------

bool MaintenanceWindow::checkOtherWindows() {
  for (store::Pending p : conventions_.otherFlags) {
    if (ds_.flag(p) != 0) {
      ui::MessageBoxes::stop(QString::fromLatin1(store::kWindowBusyMessage));
      return false;
    }
  }
  return true;
}

// --- 4, 5, 7 --------------------------------------------------------------------------------

void MaintenanceWindow::setExitButton(QPushButton* button) { exitButton_ = button; }

void MaintenanceWindow::showCancelCaption() {
  if (exitButton_ != nullptr) exitButton_->setText(conventions_.cancelCaption);
}

void MaintenanceWindow::showExitCaption(const QString& caption) {
  if (exitButton_ != nullptr) exitButton_->setText(caption);
}

bool MaintenanceWindow::exitIsCancel() const {
  return exitButton_ != nullptr && exitButton_->text() == conventions_.cancelCaption;
}

bool MaintenanceWindow::ask(const std::string& question) {
  return ui::MessageBoxes::confirm(ui::fromCp1252(question));
}

std::optional<MaintenanceWindow::Move> MaintenanceWindow::askMove(const QString& title, const QString& fromPrompt,
                                                                  const QString& toPrompt, const QString& noun,
                                                                  int n) {
  const auto number = [](const QString& answer) {
    return static_cast<int>(store::lenientNumber(ui::toCp1252(answer)));
  };
  Move move;
  QString prompt = fromPrompt;
  QString answer;
  for (;;) {
    answer = ui::MessageBoxes::prompt(prompt, title, answer);
    if (answer.isEmpty()) return std::nullopt;
    move.from = number(answer);
    if (move.from >= 1 && move.from <= n) break;
    prompt = QStringLiteral("Invalid FROM sequence number");
    ui::MessageBoxes::beep();
  }
  QString Noun = noun;
  if (!Noun.isEmpty()) Noun[0] = Noun[0].toUpper();
  prompt = toPrompt;
  answer.clear();
  for (;;) {
    answer = ui::MessageBoxes::prompt(prompt, title, answer);
    if (answer.isEmpty()) return std::nullopt;
    move.to = number(answer);
    if (move.to < 0 || move.to > n) prompt = QStringLiteral("Invalid TO sequence number");
    else if (move.to == move.from) prompt = QStringLiteral("Cannot move %1 after itself").arg(noun);
    else if (move.from == move.to + 1) prompt = QStringLiteral("%1 already in that position").arg(Noun);
    else break;
    ui::MessageBoxes::beep();
  }
  return move;
}

bool MaintenanceWindow::hasPendingChanges() const {
  return conventions_.flag != store::Pending::kCount && ds_.flag(conventions_.flag) != 0;
}

bool MaintenanceWindow::Form_QueryUnload() {
  if (!hasPendingChanges()) return true;
  if (!ask(conventions_.question)) return false;
  discardChanges();
  if (conventions_.flag != store::Pending::kCount) pending() = 0;
  return true;
}

bool MaintenanceWindow::exitWindow() {
  QPointer<MDIForm1> main = mainWindow();
  const int mode = conventions_.arrangeAfterExit;
  if (!close()) return false;
  if (main) main->Arrange(mode);
  return true;
}

void MaintenanceWindow::closeEvent(QCloseEvent* event) {
  if (unloaded_) {
    event->accept();
    return;
  }
  if (!Form_QueryUnload()) {
    event->ignore();
    return;
  }
  finishUnload();
  event->accept();
}

void MaintenanceWindow::finishUnload() {
  Form_Unload();
  unloaded_ = true;
  if (conventions_.flag != store::Pending::kCount) pending() = 0;
  ds_.SetStatus(ds_.state.defaultStatusText);
  if (menusLocked_) {
    menusLocked_ = false;
    ds_.services().EnableMainMenus();
  }
}

MDIForm1* MaintenanceWindow::mainWindow() const { return qobject_cast<MDIForm1*>(window()); }

void MaintenanceWindow::arrangeChildWindows(int mode) {
  if (MDIForm1* main = mainWindow()) main->Arrange(mode);
}

// --- 6 ------------------------------------------------------------------------------------

void MaintenanceWindow::previewKeysOf(QWidget* root) {
  // The window sees every key before its controls do. Installing again only
  // moves the filter to the front.
  root->installEventFilter(this);
  for (QWidget* w : root->findChildren<QWidget*>()) w->installEventFilter(this);
}

bool MaintenanceWindow::Form_KeyDown(int key) {
  if (key != ui::kKeyEscape) return false;
  if (beforeEscape()) return true;
  // A button that cannot be pressed now is not pressed by Escape either.
  if (exitButton_ != nullptr && exitButton_->isVisibleTo(this) && exitButton_->isEnabled()) exitButton_->click();
  return true;
}

QAbstractButton* MaintenanceWindow::accessKeyButton(int qtKey) const {
  const QKeySequence wanted(static_cast<int>(Qt::ALT) | qtKey);
  for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(this) || !b->isEnabled()) continue;
    if (QKeySequence::mnemonic(b->text()) == wanted) return b;
  }
  return nullptr;
}

bool MaintenanceWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // A window's access keys come before the main window's menu titles that
      // share their letters (Notes, Reports).
      if (key->modifiers() == Qt::AltModifier) {
        if (QAbstractButton* b = accessKeyButton(key->key())) {
          b->setFocus(Qt::ShortcutFocusReason);
          b->click();
          return true;
        }
      }
      if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) break;
      if (Form_KeyDown(ui::keyCode(key->key()))) return true;
      break;
    }
    case QEvent::ShortcutOverride: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->modifiers() == Qt::AltModifier && accessKeyButton(key->key()) != nullptr) {
        event->accept();
        return true;
      }
      break;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

// --- 8 --------------------------------------------------------------------------------------

void MaintenanceWindow::setMessageArea(QWidget* area) {
  messageArea_ = area;
  if (area != nullptr) {
    // What it shows is its name; its role goes into the description.
    area->setAccessibleName(QString());
    if (area->accessibleDescription().isEmpty()) area->setAccessibleDescription(QStringLiteral("Message area"));
    area->hide();
  }
}

void MaintenanceWindow::showMessage(const QString& text) {
  if (messageArea_ == nullptr) return;
  if (auto* l = qobject_cast<QLabel*>(messageArea_)) l->setText(text);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(messageArea_)) p->setPlainText(text);
  else if (auto* t = qobject_cast<QTextEdit*>(messageArea_)) t->setPlainText(text);
  else if (auto* e = qobject_cast<QLineEdit*>(messageArea_)) e->setText(text);
  messageArea_->show();
}

void MaintenanceWindow::showError(const QString& text, QWidget* field) {
  showMessage(text);
  ui::MessageBoxes::beep();
  if (field != nullptr) {
    field->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(field)) e->selectAll();
  }
}

void MaintenanceWindow::hideMessage() {
  if (messageArea_ != nullptr) messageArea_->hide();
}

QString MaintenanceWindow::message() const {
  if (messageArea_ == nullptr || messageArea_->isHidden()) return {};
  if (auto* l = qobject_cast<QLabel*>(messageArea_)) return l->text();
  if (auto* p = qobject_cast<QPlainTextEdit*>(messageArea_)) return p->toPlainText();
  if (auto* t = qobject_cast<QTextEdit*>(messageArea_)) return t->toPlainText();
  if (auto* e = qobject_cast<QLineEdit*>(messageArea_)) return e->text();
  return {};
}

bool MaintenanceWindow::refuseUncodable(const QString& fieldName, const QString& text, QWidget* field) {
  const QString refusal = ui::codePageRefusal(fieldName, text);
  if (refusal.isEmpty()) return false;
  if (messageArea_ != nullptr) {
    showError(refusal, field);
  } else {
    ui::MessageBoxes::stop(refusal);
    if (field != nullptr) field->setFocus(Qt::OtherFocusReason);
  }
  return true;
}

}  // namespace shell
