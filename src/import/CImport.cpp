#include "import/CImport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QFontDatabase>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QElapsedTimer>

#include "import/CatalogueImport.h"
#include "import/StarterCatalogue.h"
#include "shell/HelpContext.h"
#include "shell/MainWindow.h"
#include "store/DataSet.h"
#include "ui/Accessibility.h"
#include "ui/Buttons.h"
#include "ui/CodePage.h"
#include "ui/Convert.h"
#include "ui/FileLists.h"
#include "ui/Keys.h"
#include "ui/MessageBoxes.h"
#include "ui/Modal.h"
#include "ui/Pointer.h"
#include "ui/Zoom.h"

namespace imports {

namespace {

// Texts from the import routines are the data files' bytes (Windows-1252).
QString text(const std::string& cp1252) { return ui::fromCp1252(cp1252); }

// A label's caption as an accessible name: without the colon and the "&".
QString spoken(const QString& caption) {
  QString s = caption;
  s.remove('&');
  if (s.endsWith(':')) s.chop(1);
  return s;
}

ui::MessageStyle uiStyle(store::MessageStyle s) {
  switch (s) {
    case store::MessageStyle::Stop: return ui::MessageStyle::Stop;
    case store::MessageStyle::Confirm: return ui::MessageStyle::Confirm;
    case store::MessageStyle::Information: return ui::MessageStyle::Information;
    case store::MessageStyle::Warning: return ui::MessageStyle::Warning;
  }
  return ui::MessageStyle::Stop;
}

}  // namespace

CImport::CImport(store::DataSet& ds, const QString& startDir, QWidget* parent)
    : QWidget(parent), ds_(ds), import_(std::make_unique<CatalogueImport>(ds)), startDir_(startDir) {
  import_->deferInventoryReopen(true);
  setObjectName(QStringLiteral("cimport"));
  setWindowTitle(QStringLiteral("BRENTAX Import"));
  setAttribute(Qt::WA_DeleteOnClose);
  shell::setHelpContext(this, shell::help::kImport);
  buildControls();
  Form_Load();
}

CImport::~CImport() = default;

void CImport::buildControls() {
  auto label = [this](const char* caption, QWidget* buddy) {
    auto* l = new QLabel(QString::fromLatin1(caption), this);
    l->setBuddy(buddy);
    buddy->setAccessibleName(spoken(l->text()));
    return l;
  };

  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  Text1->setAccessibleName(QStringLiteral("Explanation"));

  Drive1 = new ui::DriveBox(this);
  Drive1->setObjectName(QStringLiteral("Drive1"));
  Dir1 = new ui::DirectoryList(this);
  Dir1->setObjectName(QStringLiteral("Dir1"));
  File1 = new ui::FileList(this);
  File1->setObjectName(QStringLiteral("File1"));
  import_from = new QLineEdit(this);
  import_from->setObjectName(QStringLiteral("import_from"));
  import_from->setReadOnly(true);

  close1 = ui::namedButton(this, "close1", "&Reselect Import File");
  import_cats = ui::namedButton(this, "import_cats", "Import Ca&tegories");
  import = ui::namedButton(this, "import", "Import C&oins");
  import_mintage = ui::namedButton(this, "import_mintage", "Import &Mintages");
  Cancel_update = ui::namedButton(this, "Cancel_update", "E&XIT");
  Continue = ui::namedButton(this, "Continue", "&Continue");
  non_stop = ui::namedButton(this, "non_stop", "&Non-Stop");

  // The buttons that come and go keep their room, so that nothing moves
  // under the pointer when they appear.
  for (QPushButton* b : {close1, Continue, non_stop}) {
    QSizePolicy p = b->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    b->setSizePolicy(p);
  }

  msg2 = new QTextEdit(this);
  msg2->setObjectName(QStringLiteral("msg2"));
  msg2->setReadOnly(true);
  msg2->setAcceptRichText(false);
  // The end texts put their counts on lines of their own with runs of blanks,
  // made for a message area 40 characters wide: the area wraps there, in a
  // letter of fixed width, so that each count stands on its own line.
  msg2->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  msg2->setLineWrapMode(QTextEdit::FixedColumnWidth);
  msg2->setLineWrapColumnOrWidth(40);
  msg2->setWordWrapMode(QTextOption::WordWrap);
  // A message area: what it shows is its name.
  ui::showsValue(msg2, QStringLiteral("Message area"));
  line_in = new QLineEdit(this);
  line_in->setObjectName(QStringLiteral("line_in"));
  line_in->setReadOnly(true);
  line_in->setAccessibleName(QStringLiteral("Record being processed"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(Text1, 0, 0, 1, 2);

  auto* left = new QVBoxLayout;
  left->addWidget(label("Drive:", Drive1));
  left->addWidget(Drive1);
  left->addWidget(label("Directory:", Dir1));
  left->addWidget(Dir1, 2);
  left->addWidget(label("File:", File1));
  left->addWidget(File1, 3);
  grid->addLayout(left, 1, 0);

  auto* right = new QVBoxLayout;
  right->addWidget(label("Import File:", import_from));
  right->addWidget(import_from);
  right->addWidget(close1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(import_cats);
  buttons->addWidget(import);
  buttons->addWidget(import_mintage);
  right->addLayout(buttons);
  right->addWidget(msg2);
  right->addWidget(line_in);
  auto* pause = new QHBoxLayout;
  pause->addWidget(Continue);
  pause->addWidget(non_stop);
  pause->addStretch(1);
  pause->addWidget(Cancel_update);
  right->addLayout(pause);
  right->addStretch(1);
  grid->addLayout(right, 1, 1);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 3);
  fitTextHeights();
  // The text areas hold their lines at every zoom.
  connect(&ui::Zoom::instance(), &ui::Zoom::changed, this, &CImport::fitTextHeights);
  resize(sizeHint().expandedTo(QSize(ui::twipsToPixels(12000), ui::twipsToPixels(8400))));

  connect(Drive1, &ui::DriveBox::driveChanged, this, &CImport::Drive1_Change);
  connect(Dir1, &ui::DirectoryList::pathChanged, this, &CImport::Dir1_Change);
  connect(File1, &ui::FileList::fileChosen, this, &CImport::File1_Click);
  ui::onPress(close1, this, &CImport::close1_Click);
  ui::onPress(import_cats, this, &CImport::import_cats_Click);
  ui::onPress(import, this, &CImport::import_Click);
  ui::onPress(import_mintage, this, &CImport::import_mintage_Click);
  ui::onPress(Continue, this, &CImport::Continue_Click);
  ui::onPress(non_stop, this, &CImport::non_stop_Click);
  ui::onPress(Cancel_update, this, &CImport::Cancel_update_Click);

  // The window previews keys: Escape presses E&XIT wherever the focus is.
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void CImport::fitTextHeights() {
  Text1->setMinimumHeight(Text1->fontMetrics().lineSpacing() * 6 + 12);
  Text1->setMaximumHeight(Text1->fontMetrics().lineSpacing() * 9 + 12);
  msg2->setMaximumHeight(msg2->fontMetrics().lineSpacing() * 6 + 12);
}

// --- opening -------------------------------------------------------------------------

void CImport::Form_Load() {
  ds_.services().DisableMainMenus();
  ds_.SetStatus(ds_.state.defaultStatusText);
  Text1->setPlainText(QString::fromLatin1(CatalogueImport::kExplanation));
  setListsEnabled(true);
  setMsg2(QString::fromLatin1(CatalogueImport::kSelectFile));
  for (QPushButton* b : {import_cats, import, import_mintage}) b->setEnabled(false);
  close1->hide();
  Continue->hide();
  non_stop->hide();

  QString dir = startDir_;
  if (dir.isEmpty()) {
    auto shipped = findShippedCatalogue(QCoreApplication::applicationDirPath().toStdString());
    dir = shipped ? QString::fromStdString(shipped->string()) : QDir::homePath();
  }
  if (!Dir1->setPath(dir)) Dir1->setPath(QDir::homePath());
  Drive1->selectDriveOf(Dir1->path());
  drive_ = Drive1->drive();
  File1->setPath(Dir1->path());
  File1->setFocus();
}

void CImport::setListsEnabled(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1), static_cast<QWidget*>(File1)})
    w->setEnabled(on);
}

void CImport::setMsg2(const QString& t) { msg2->setPlainText(t); }

// --- choosing the file ------------------------------------------------------------------

void CImport::Drive1_Change(const QString& drive) {
  QDir root(drive);
  if (!root.exists() || !root.isReadable() || !Dir1->setPath(drive)) {
    setMsg2(QStringLiteral("Device unavailable"));
    // The previous drive stays.
    Drive1->setCurrentIndex(std::max(0, Drive1->findText(drive_)));
    return;
  }
  drive_ = drive;
  Dir1_Change(Dir1->path());
}

void CImport::Dir1_Change(const QString& dir) { File1->setPath(dir); }

void CImport::File1_Click(const QString& name) {
  if (!File1->isEnabled()) return;
  const QString path = QDir(File1->path()).filePath(name);
  Selection s = import_->select(path.toStdString());
  if (s.box) showBox(*s.box);
  if (!s.accepted) {
    if (!s.msg2.empty()) {
      QString t = text(s.msg2);
      if (!s.reason.empty()) t += QStringLiteral("\n") + QString::fromStdString(s.reason);
      setMsg2(t);
    }
    if (s.beep) ui::MessageBoxes::beep();
    return;
  }
  import_from->setText(QString::fromStdString(import_->importFrom()));
  setMsg2(text(s.msg2));
  setListsEnabled(false);
  close1->show();
  close1->setEnabled(true);
  QPushButton* ready = import_->kindReady() == Kind::Categories ? import_cats
                       : import_->kindReady() == Kind::Coins   ? import
                                                               : import_mintage;
  ready->setEnabled(true);
  ready->setFocus();
}

void CImport::close1_Click() {
  import_->reselect();
  import_from->clear();
  for (QPushButton* b : {import_cats, import, import_mintage}) b->setEnabled(false);
  setListsEnabled(true);
  setMsg2(QString::fromLatin1(CatalogueImport::kReselected));
  close1->hide();
  Continue->hide();
  non_stop->hide();
  File1->setFocus();
}

// --- importing -------------------------------------------------------------------------------

void CImport::import_cats_Click() { runImport(import_cats); }
void CImport::import_Click() { runImport(import); }
void CImport::import_mintage_Click() { runImport(import_mintage); }

void CImport::runImport(QPushButton* button) {
  close1->setEnabled(false);
  Cancel_update->setEnabled(false);
  button->setEnabled(false);
  RunResult r;
  {
    ui::ScopedPointer hourglass(ui::Pointer::Hourglass);
    QElapsedTimer painted;
    painted.start();
    r = import_->run([&](const Outcome& o) {
      line_in->setText(text(o.lineIn));
      if (!o.skipped) setMsg2(text(o.msg2));
      // The collector sees the import move on, and nothing he presses
      // reaches the window meanwhile.
      if (painted.elapsed() > 100) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        painted.restart();
      }
    });
  }
  if (r.paused) {
    setMsg2(text(r.msg2));
    ui::MessageBoxes::beep();
    Continue->show();
    non_stop->show();
    Continue->setFocus();
    return;
  }
  // The end of the file, or a failure: the file is closed and the window is
  // back to choosing one.
  setMsg2(text(r.msg2));
  Cancel_update->setText(QStringLiteral("E&XIT"));
  setListsEnabled(true);
  close1->hide();
  Cancel_update->setEnabled(true);
  Continue->hide();
  non_stop->hide();
  for (const Box& b : r.boxes) showBox(b);
  // The category import may have written the coin file's copy here.
  File1->setPath(Dir1->path());
  File1->setFocus();
}

void CImport::Continue_Click() {
  Continue->hide();
  non_stop->hide();
  QPushButton* b = import_->lastKind() == Kind::Categories ? import_cats
                   : import_->lastKind() == Kind::Coins    ? import
                                                           : import_mintage;
  runImport(b);
}

void CImport::non_stop_Click() {
  import_->setNonStop(true);
  Continue_Click();
}

void CImport::showBox(const Box& box) { ui::MessageBoxes::show(uiStyle(box.style), text(box.text)); }

// --- closing ---------------------------------------------------------------------------------------

void CImport::Cancel_update_Click() {
  if (!Cancel_update->isEnabled()) return;
  QPointer<shell::MDIForm1> main = qobject_cast<shell::MDIForm1*>(window());
  close();
  if (main) main->Arrange(1);
}

void CImport::closeEvent(QCloseEvent* event) {
  // No close in the middle of an import: its buttons are disabled then.
  if (!Cancel_update->isEnabled() && Continue->isHidden()) {
    event->ignore();
    return;
  }
  if (!unloaded_) {
    unloaded_ = true;
    import_->close();
    try {
      // The inventory is opened again once the window has gone: while it is
      // open the menus stay locked, and the reopen would unlock them.
      if (import_->inventoryReopenDue()) {
        ds_.state.reloadInventory = 1;
        ds_.LoadCategoryTable();
      }
      import_->restoreCategory();
    } catch (const std::exception&) {
      // The category's tables are read again when a window shows it.
    }
    ds_.services().EnableMainMenus();
    ds_.SetStatus(ds_.state.defaultStatusText);
  }
  event->accept();
}

// --- keys ---------------------------------------------------------------------------------------------

QPushButton* CImport::accessKeyButton(int key) const {
  for (QPushButton* b : {close1, import_cats, import, import_mintage, Cancel_update, Continue, non_stop}) {
    const QString t = b->text();
    int amp = t.indexOf('&');
    if (amp >= 0 && amp + 1 < t.size() && t.at(amp + 1).toUpper().unicode() == key && b->isVisible() &&
        b->isEnabled())
      return b;
  }
  return nullptr;
}

bool CImport::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (ui::keyCode(key->key()) == ui::kKeyEscape) {
      if (Cancel_update->isEnabled()) Cancel_update->click();
      return true;
    }
    if (key->modifiers() == Qt::AltModifier) {
      if (QPushButton* b = accessKeyButton(key->key())) {
        b->click();
        return true;
      }
    }
  } else if (event->type() == QEvent::ShortcutOverride) {
    // The window's access keys come before the main window's menu titles
    // that share their letters: those are locked while the window is open.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::AltModifier && accessKeyButton(key->key()) != nullptr) {
      event->accept();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace imports
