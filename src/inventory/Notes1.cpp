#include "inventory/Notes1.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "shell/HelpContext.h"
#include "store/DataSet.h"
#include "store/Error.h"
#include "store/NotesEdit.h"
#include "tables/TableText.h"
#include "ui/Accessibility.h"
#include "ui/Buttons.h"
#include "ui/CodePage.h"
#include "ui/Convert.h"
#include "ui/MessageBoxes.h"
#include "ui/Modal.h"

namespace inventory {

namespace {

constexpr int kMostTextBytes = 32767;

void place(QWidget* w, int left, int top, int width, int height) { ui::setGeometryTwips(w, left, top, width, height); }

using ui::namedButton;

}  // namespace

using tables::q;

Notes1::Notes1(store::DataSet& ds, QWidget* parent)
    : shell::MaintenanceWindow(ds,
                               {
                                   .formName = QStringLiteral("notes1"),
                                   .caption = ui::fromCp1252(ds.state.windowTitle) + QStringLiteral(" Notes"),
                                   .helpContext = shell::help::kNotes,
                                   .statusLine = "Add/Change/View Notes",
                                   .locksMainMenus = false,
                                   .flag = store::Pending::Notes,
                                   .otherFlags = {},
                                   .question = "Changes have been made to the Notes file.  Choose OK to exit without "
                                               "saving.",
                                   .cancelCaption = QStringLiteral("&CANCEL"),
                                   .arrangeAfterExit = 1,
                               },
                               parent) {
  buildControls();
  setExitButton(exitbutton);
  Form_Load();
}

void Notes1::buildControls() {
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setAccessibleName(QStringLiteral("Description key"));
  connect(Combo1, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) Combo1_Click();
  });

  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setAccessibleName(QStringLiteral("New description key"));
  Text2->hide();
  connect(Text2, &QLineEdit::returnPressed, this, &Notes1::Text2_Enter);

  Text1 = new QPlainTextEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setAccessibleName(QStringLiteral("Note"));
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab leaves the text; Enter starts a new line.
  Text1->setTabChangesFocus(true);
  connect(Text1, &QPlainTextEdit::textChanged, this, [this] {
    if (!filling_) Text1_Change();
  });

  addbutton = namedButton(this, "addbutton", "&ADD");
  changebutton = namedButton(this, "changebutton", "C&HANGE");
  chgkeybutton = namedButton(this, "chgkeybutton", "CHANGE DESC &KEY");
  savebutton = namedButton(this, "savebutton", "&SAVE");
  deletebutton = namedButton(this, "deletebutton", "&DELETE");
  exitbutton = namedButton(this, "exitbutton", kExitCaption);
  changebutton->setEnabled(false);
  chgkeybutton->setEnabled(false);
  deletebutton->setEnabled(false);
  savebutton->hide();
  ui::onPress(addbutton, this, &Notes1::addbutton_Click);
  ui::onPress(changebutton, this, &Notes1::changebutton_Click);
  ui::onPress(chgkeybutton, this, &Notes1::chgkeybutton_Click);
  ui::onPress(savebutton, this, &Notes1::savebutton_Click);
  ui::onPress(deletebutton, this, &Notes1::deletebutton_Click);
  ui::onPress(exitbutton, this, &Notes1::exitbutton_Click);

  auditmsg = new QLabel(this);
  auditmsg->setObjectName(QStringLiteral("auditmsg"));
  auditmsg->setWordWrap(true);
  ui::showsValue(auditmsg, QStringLiteral("Message area"));
  {
    QPalette pal = auditmsg->palette();
    pal.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    auditmsg->setPalette(pal);
  }
  Label1 = new QLabel(
      QStringLiteral("To view a note, select its description key from the list.  To change it, type in the text and "
                     "select CHANGE.  To add a note, select ADD, type its description key and hit ENTER, then type "
                     "its text and select SAVE.  CHANGE DESC KEY gives the note shown a new description key; DELETE "
                     "removes it."),
      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);

  place(Combo1, 120, 120, 6600, 330);
  place(Text2, 120, 120, 6600, 330);
  place(Text1, 120, 570, 6600, 3600);
  int top = 570;
  for (QPushButton* b : {addbutton, changebutton, chgkeybutton, savebutton, deletebutton, exitbutton}) {
    place(b, 6960, top, 2040, 420);
    top += 540;
  }
  place(auditmsg, 120, 4290, 8880, 480);
  place(Label1, 120, 4830, 8880, 1080);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  resize(ui::twipsToPixels(9120), ui::twipsToPixels(6030));

  QWidget* order[] = {Combo1, Text2, Text1, addbutton, changebutton, chgkeybutton, savebutton, deletebutton,
                      exitbutton};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void Notes1::Form_Load() {
  const auto back = static_cast<std::uint32_t>(dataSet().options.gridBackColor);
  const auto fore = static_cast<std::uint32_t>(dataSet().options.gridForeColor);
  if (back != fore) {
    QPalette pal = Text1->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
      pal.setColor(group, QPalette::Base, ui::colorFromBgr(back));
      pal.setColor(group, QPalette::Text, ui::colorFromBgr(fore));
    }
    Text1->setPalette(pal);
  }
  conventionsOnLoad();
  pending() = 0;
  filling_ = true;
  Combo1->clear();
  Text1->clear();
  filling_ = false;
  setAudit({});
  refill();
  if (notesExist()) Combo1->setFocus();
  else addbutton->setFocus();
}

void Notes1::Form_Activate() {
  MaintenanceWindow::Form_Activate();
  setWindowTitle(ui::fromCp1252(dataSet().state.windowTitle) + QStringLiteral(" Notes"));
}

bool Notes1::notesExist() const { return !dataSet().notesIndex.empty(); }

void Notes1::setAudit(const QString& text) { auditmsg->setText(text); }

void Notes1::showText(const std::string& stored) {
  filling_ = true;
  Text1->setPlainText(tables::shownText(stored));
  filling_ = false;
}

void Notes1::refill() {
  filling_ = true;
  Combo1->clear();
  for (const store::NoteIndexEntry& n : dataSet().notesIndex) Combo1->addItem(q(n.key));
  filling_ = false;
  if (notesExist()) {
    const int k = std::clamp(keepIndex_, 0, Combo1->count() - 1);
    filling_ = true;
    Combo1->setCurrentIndex(k);
    filling_ = false;
    Combo1_Click();
  }
  keepIndex_ = 0;
}

void Notes1::Combo1_Click() {
  if (addingText_ == 1 || pending() == 3) return;
  if (!notesExist()) return;
  addbutton->setEnabled(true);
  const std::optional<std::string> text = store::readNote(dataSet(), Combo1->currentIndex());
  if (text) {
    showText(*text);
  } else {
    showText({});
    setAudit(QStringLiteral("This note cannot be read: its place in the notes file is damaged."));
  }
  changebutton->setEnabled(true);
  deletebutton->setEnabled(true);
  chgkeybutton->setEnabled(true);
}

void Notes1::Text1_Change() {
  if (pending() != 0) return;
  pending() = 1;
  showCancelCaption();
  addbutton->setEnabled(false);
  deletebutton->setEnabled(false);
  chgkeybutton->setEnabled(false);
  Combo1->setEnabled(false);
  setAudit(QStringLiteral("Use CHANGE key to save description change or select CANCEL to cancel update."));
}

std::optional<std::string> Notes1::checkedText() {
  const QString typed = Text1->toPlainText();
  const QString refusal = ui::codePageRefusal(QStringLiteral("Note"), typed);
  if (!refusal.isEmpty()) {
    setAudit(refusal);
    ui::MessageBoxes::beep();
    Text1->setFocus();
    return std::nullopt;
  }
  std::string text = tables::storedText(typed);
  if (text.size() > static_cast<std::size_t>(kMostTextBytes)) {
    setAudit(QStringLiteral("A note can hold at most 32,767 characters; this one has ") +
             QString::number(text.size()) + QStringLiteral("."));
    ui::MessageBoxes::beep();
    Text1->setFocus();
    return std::nullopt;
  }
  // An empty text is stored as one blank.
  if (text.empty()) text.push_back(' ');
  return text;
}

void Notes1::changebutton_Click() {
  const int k = Combo1->currentIndex();
  if (k < 0 || k >= static_cast<int>(dataSet().notesIndex.size())) return;
  std::optional<std::string> text = checkedText();
  if (!text) return;
  {
    Hourglass busy;
    try {
      store::changeNoteText(dataSet(), k, *text);
    } catch (const store::StoreError& e) {
      // The typed text stays in the box, to be saved again.
      fileError("save the note", e.text());
      return;
    }
  }
  // A shorter text was padded to the length the note keeps.
  if (std::optional<std::string> stored = store::readNote(dataSet(), k)) showText(*stored);
  pending() = 0;
  setAudit(QStringLiteral("Note saved."));
  Combo1->setEnabled(true);
  addbutton->setEnabled(true);
  chgkeybutton->setEnabled(true);
  deletebutton->setEnabled(true);
  showExitCaption();
}

void Notes1::addbutton_Click() {
  // Where a cancelled addition comes back to.
  keepIndex_ = std::max(0, Combo1->currentIndex());
  Combo1->setEnabled(false);
  addbutton->setEnabled(false);
  changebutton->setEnabled(false);
  chgkeybutton->setEnabled(false);
  deletebutton->setEnabled(false);
  showCancelCaption();
  setAudit(QStringLiteral("Enter description key for note and hit ENTER or select CANCEL."));
  Text2->clear();
  Text2->show();
  Text2->raise();
  Text2->setFocus();
  filling_ = true;
  Text1->clear();
  filling_ = false;
  Text1->setEnabled(false);
  pending() = 2;
}

void Notes1::chgkeybutton_Click() {
  const int k = Combo1->currentIndex();
  if (k < 0 || k >= static_cast<int>(dataSet().notesIndex.size())) return;
  showCancelCaption();
  addbutton->setEnabled(false);
  changebutton->setEnabled(false);
  chgkeybutton->setEnabled(false);
  deletebutton->setEnabled(false);
  setAudit(QStringLiteral("Change description key for note and hit ENTER or select CANCEL."));
  keepIndex_ = k;
  Text2->setText(q(dataSet().notesIndex[static_cast<std::size_t>(k)].key));
  Text2->show();
  Text2->raise();
  Text2->setFocus();
  Text2->selectAll();
  Text1->setEnabled(false);
  Combo1->setEnabled(false);
  pending() = 3;
}

void Notes1::Text2_Enter() {
  const QString typed = Text2->text();
  const bool adding = pending() == 2 && addingText_ == 0;
  if (!adding && pending() != 3) return;
  if (typed.isEmpty()) {
    if (adding) {
      // An addition without a key is dropped, as by CANCEL.
      exitbutton_Click();
    } else {
      setAudit(QStringLiteral("Cannot change description key to null."));
      ui::MessageBoxes::beep();
    }
    return;
  }
  const QString refusal = ui::codePageRefusal(QStringLiteral("Description key"), typed);
  if (!refusal.isEmpty()) {
    setAudit(refusal);
    ui::MessageBoxes::beep();
    Text2->setFocus();
    return;
  }
  if (adding) {
    Text2->hide();
    setAudit(QStringLiteral("Enter text for note and select SAVE or select CANCEL."));
    addingText_ = 1;
    newKey_ = tables::bytes(typed);
    filling_ = true;
    Combo1->addItem(typed);
    Combo1->setCurrentIndex(Combo1->count() - 1);
    Text1->clear();
    filling_ = false;
    savebutton->show();
    Text1->setEnabled(true);
    Text1->setFocus();
    Combo1->setEnabled(false);
    return;
  }
  // A new key for note keepIndex.
  const int k = keepIndex_;
  {
    Hourglass busy;
    try {
      store::changeNoteKey(dataSet(), k, tables::bytes(typed));
    } catch (const store::StoreError& e) {
      fileError("change the description key", e.text());
      return;
    }
  }
  pending() = 0;
  keepIndex_ = k;
  refill();
  setAudit(QStringLiteral("Note description key changed."));
  Text2->hide();
  Text1->setEnabled(true);
  showExitCaption();
  Combo1->setEnabled(true);
  addbutton->setEnabled(true);
  changebutton->setEnabled(true);
  chgkeybutton->setEnabled(true);
  deletebutton->setEnabled(true);
  Combo1->setFocus();
}

void Notes1::savebutton_Click() {
  std::optional<std::string> text = checkedText();
  if (!text) return;
  {
    Hourglass busy;
    try {
      store::addNote(dataSet(), newKey_, *text);
    } catch (const store::StoreError& e) {
      // Key and text stay as typed, to be saved again or cancelled.
      fileError("add the note", e.text());
      return;
    }
  }
  showExitCaption();
  savebutton->hide();
  addingText_ = 0;
  pending() = 0;
  keepIndex_ = static_cast<int>(dataSet().notesIndex.size()) - 1;
  refill();
  enableViewing();
  setAudit(QStringLiteral("Note added."));
  addbutton->setFocus();
}

void Notes1::deletebutton_Click() {
  const int k = Combo1->currentIndex();
  if (k < 0 || k >= static_cast<int>(dataSet().notesIndex.size())) return;
  setAudit(QStringLiteral(
      "If you delete this note, use the System Utilities panel to release the unused disk space."));
  const QString key = q(dataSet().notesIndex[static_cast<std::size_t>(k)].key);
  if (!ui::MessageBoxes::confirm(QStringLiteral("You are about to delete note.\r\r") + key +
                                 QStringLiteral("\r\r Choose OK to delete.  Choose CANCEL to abort delete."))) {
    setAudit({});
    return;
  }
  {
    Hourglass busy;
    try {
      store::deleteNote(dataSet(), k);
    } catch (const store::StoreError& e) {
      fileError("delete the note", e.text());
      return;
    }
  }
  filling_ = true;
  Text1->clear();
  filling_ = false;
  keepIndex_ = std::min(k, static_cast<int>(dataSet().notesIndex.size()) - 1);
  refill();
  setAudit(QStringLiteral("Note deleted"));
  enableViewing();
}

void Notes1::enableViewing() {
  const bool notes = notesExist();
  Combo1->setEnabled(true);
  Text1->setEnabled(true);
  addbutton->setEnabled(true);
  changebutton->setEnabled(notes);
  deletebutton->setEnabled(notes);
  chgkeybutton->setEnabled(notes);
}

void Notes1::exitbutton_Click() {
  if (exitIsCancel()) {
    // Back to the note that was shown before the edit.
    if (pending() == 1) keepIndex_ = std::max(0, Combo1->currentIndex());
    showExitCaption();
    savebutton->hide();
    pending() = 0;
    addingText_ = 0;
    newKey_.clear();
    Text2->hide();
    setAudit({});
    enableViewing();
    refill();
    if (notesExist()) Combo1->setFocus();
    else addbutton->setFocus();
    return;
  }
  exitWindow();
}

void Notes1::fileError(const char* doing, const std::string& text) {
  ui::MessageBoxes::stop(QStringLiteral("An error was encountered trying to ") + QString::fromLatin1(doing) +
                         QStringLiteral(":\r\r\rError was ") + q(text));
}

}  // namespace inventory
