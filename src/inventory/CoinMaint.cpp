#include "inventory/CoinMaint.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "inventory/FastAdd.h"
#include "inventory/InventoryOps.h"
#include "inventory/WindowText.h"
#include "shell/HelpContext.h"
#include "shell/MainWindow.h"
#include "store/CoinageKind.h"
#include "store/DataSet.h"
#include "ui/CodePage.h"
#include "ui/Convert.h"
#include "ui/Keys.h"
#include "ui/MessageBoxes.h"
#include "ui/Modal.h"

namespace inventory {

namespace {

const QString kBrowseText = QString::fromLatin1(kBrowseInstruction);
const QString kEmptyCellText =
    QStringLiteral("Select an ADD function to add inventory, orders, or wants for this coin and grade. --->");
const QString kChangeModeText = QStringLiteral(
    "You are in CHANGE mode.  Change desired fields and select CHANGE or F9 key.  Select CANCEL to cancel "
    "transaction.");
const QString kAddText =
    QStringLiteral("Enter fields, then select SAVE or F9 to save record.  Select CANCEL to cancel transaction.");
const QString kAddOtherText =
    QStringLiteral("Enter fields, then select SAVE to save record.  Select CANCEL to cancel transaction.");
const QString kGradePickText =
    QStringLiteral("Click or enter on new grade or select CANCEL to end transaction.");
const QString kNoChangesText =
    QStringLiteral("There have been no changes.  Change displayed data before selecting CHANGE");

const QString kExitCaption = QStringLiteral("E&XIT");
const QString kCancelCaption = QStringLiteral("CA&NCEL");
const QString kOkCaption = QStringLiteral("&OK");

}  // namespace

CoinMaint::CoinMaint(store::DataSet& ds, InventoryOps& ops, int coinRow, int gradeColumn, QWidget* parent)
    : QDialog(parent), ds_(ds), ops_(ops), coinRow_(coinRow), gradeColumn_(gradeColumn) {
  setObjectName(QStringLiteral("coinmaint"));
  setWindowTitle(ui::fromCp1252(ds_.state.windowTitle));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  shell::setHelpContext(this, shell::help::kInventory);
  // The layout below is measured for an 8-point face, the size the fields
  // and captions were drawn at; points follow the screen's DPI and the zoom
  // as twips do.
  QFont f = font();
  f.setPointSizeF(8.0);
  setFont(f);
  // 1800 twips wider than first drawn: the vendor list (CoinMaintLayout.cpp).
  ui::setFixedSizeTwips(this, 10380, 5715);

  buildControls();
  buildCommentPanel();
  setTabOrderOfControls();
  installKeyPreview();
  Form_Load();
}

// --- events ---------------------------------------------------------------------------------

bool CoinMaint::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w == nullptr || w->window() != this) break;
      auto* key = static_cast<QKeyEvent*>(event);
      const int code = ui::keyCode(key->key());
      if (watched == gradelist && code == ui::kKeyReturn) {
        // Enter picks the selected grade; the arrow keys only move.
        gradePickArmed = 1;
        gradelist_Click();
        return true;
      }
      switch (code) {
        case ui::kKeyEscape: exitbutton_Click(); return true;
        case ui::kKeyF1 + 1:  // F2
          if (addinvbutton->isEnabled()) addinvbutton->click();
          return true;
        case ui::kKeyF1 + 2:  // F3
          if (addorderbutton->isEnabled()) addorderbutton->click();
          return true;
        case ui::kKeyF1 + 3:  // F4
          if (addwantbutton->isEnabled()) addwantbutton->click();
          return true;
        case ui::kKeyF1 + 8:  // F9
          if (!savebutton->isHidden()) savebutton->click();
          else if (changebutton->isEnabled()) changebutton->click();
          return true;
        default: break;
      }
      break;
    }
    case QEvent::MouseButtonPress:
      // A press on a grade arms the pick; one beside the grades does not.
      if (watched == gradelist->viewport() &&
          gradelist->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()) != nullptr)
        gradePickArmed = 1;
      break;
    case QEvent::FocusOut: {
      // Losing the focus to another window (a message box) is not leaving the field.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
      if (watched == datebox) datebox_LostFocus();
      else if (watched == selldatebox) selldatebox_LostFocus();
      else if (watched == addtextboxdate) addtextboxdate_LostFocus();
      break;
    }
    default: break;
  }
  return QDialog::eventFilter(watched, event);
}

void CoinMaint::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void CoinMaint::closeEvent(QCloseEvent* event) {
  // Closed from its title bar with the comment panel open: the text typed so
  // far is kept, as OK would keep it; a text the panel refuses keeps the
  // window open on it.
  if (commentOpen == 1 && !SaveCommentText() && commentOpen == 1) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CoinMaint::done(int result) {
  if (!unloaded_) {
    unloaded_ = true;
    Form_Unload();
  }
  QDialog::done(result);
}

// --- opening and closing ----------------------------------------------------------------------

void CoinMaint::Form_Load() {
  QPalette pal = addtextbox1->palette();
  pal.setColor(QPalette::Base, ui::colorFromBgr(static_cast<std::uint32_t>(ds_.options.gridBackColor)));
  pal.setColor(QPalette::Text, ui::colorFromBgr(static_cast<std::uint32_t>(ds_.options.gridForeColor)));
  addtextbox1->setPalette(pal);

  pursourcebox->clear();
  for (const std::string& name : ds_.vendorNames) pursourcebox->addItem(ui::fromCp1252(store::trimRight(name)));
  certbox->clear();
  for (const std::string& name : ds_.gradingServices) certbox->addItem(ui::fromCp1252(store::trimRight(name)));

  coindesc->setText(ui::fromCp1252(coinText(ds_, coinRow_)));
  gradebox->setText(ui::fromCp1252(columnGradeName(ds_, gradeColumn_)));

  editMode = -1;
  entryShown = 0;
  resumeIndex = -1;
  gradeMovedFlag_ = 0;
  RefreshCellTotals();
  auditmsg->clear();
  if (cellEntryCount == 0) {
    showEmptyCell();
  } else {
    shownOrdinal = 0;
    shownIndex = -1;
    textmsg->setText(kBrowseText);
    ShowEntry();
  }
  auditmsg->setText(QStringLiteral("<-- FAST ADD can speed up entry. See Doc"));
  focusEntry();
}

void CoinMaint::Form_Activate() {
  // Fast add closes the entry window with itself, so that the collector lands
  // on the coin grid whose cells it kept up to date.
  if (closeEntryWindowFlag_ == 1) {
    closeEntryWindowFlag_ = 0;
    closeWindow();
  }
}

void CoinMaint::Form_Unload() {
  ds_.SetStatus(ds_.state.defaultStatusText);
  // The coin grid's own exit button, which it holds while this window is up.
  if (QWidget* grid = parentWidget()) {
    for (auto* b : grid->findChildren<QPushButton*>(QStringLiteral("exitbutton")))
      if (!isAncestorOf(b)) b->setEnabled(true);
  }
  resumeIndex = -1;
}

void CoinMaint::closeWindow() {
  // The main window brings its active child window forward again.
  QPointer<shell::MDIForm1> main;
  if (parentWidget() != nullptr) main = qobject_cast<shell::MDIForm1*>(parentWidget()->window());
  accept();
  if (main) main->Arrange(1);
}

// --- showing an entry -------------------------------------------------------------------------

int CoinMaint::coinUnique() const {
  if (coinRow_ < 0 || coinRow_ >= static_cast<int>(ds_.coinList.size())) return 0;
  return static_cast<std::int16_t>(ds_.coinList[static_cast<std::size_t>(coinRow_)].Unique);
}

std::int16_t CoinMaint::gradeNumber() const {
  if (gradeColumn_ < 0 || gradeColumn_ >= ds_.gradeTemplate.columns()) return 0;
  return ds_.gradeTemplate.grades[static_cast<std::size_t>(gradeColumn_)];
}

void CoinMaint::RefreshCellTotals() {
  store::Cell cell;
  if (coinRow_ >= 0 && coinRow_ < ds_.CellTable.rows() && gradeColumn_ >= 0 && gradeColumn_ < ds_.CellTable.cols())
    cell = ds_.CellTable.at(coinRow_, gradeColumn_);
  totcoins->setText(QString::number(cell.inventoryQty));
  totorders->setText(QString::number(cell.orders));
  totwants->setText(QString::number(cell.wants));
  totrecs->setText(QString::number(cell.entryCount));
  totother->setText(QString::number(cell.others));
  cellEntryCount = cell.entryCount;
}

void CoinMaint::ShowEntry() {
  const auto& table = ds_.EntryTable;
  const int size = static_cast<int>(table.size());
  auto inCell = [&](int i) {
    const store::EntryRow& row = table[static_cast<std::size_t>(i)];
    return row.coinId == coinUnique() && row.gradeNumber == gradeNumber();
  };

  // Pick.
  int picked = -1;
  if (resumeRequested == 1 && resumeIndex > -1) {
    picked = resumeIndex;
  } else if (shownIndex == -1) {
    if (coinRow_ >= 0 && coinRow_ < ds_.CellTable.rows() && gradeColumn_ >= 0 && gradeColumn_ < ds_.CellTable.cols())
      picked = ds_.CellTable.at(coinRow_, gradeColumn_).firstEntry;
    shownOrdinal = 1;
  } else {
    picked = shownIndex;
    for (int i = shownIndex + 1; i < size; ++i) {
      if (inCell(i)) {
        picked = i;
        shownOrdinal += 1;
        break;
      }
    }
  }
  if (picked < 0 || picked >= size) {
    // Nothing left to show (the tables were rebuilt under the window).
    showEmptyCell();
    return;
  }

  // Display; the assignments below are not edits.
  shownIndex = picked;
  resumeIndex = shownIndex;
  resumeRequested = 0;
  entryShown = 0;
  EnableEntryFields();
  const store::EntryRow& e = table[static_cast<std::size_t>(shownIndex)];
  viewrec->setText(QString::number(shownOrdinal));
  qtybox->setText(wholeText(e.quantity));
  datebox->setText(QString::fromStdString(dayNumberText(e.purchaseDate)));

  setStatusOption(e.status);
  switch (e.status) {
    case store::kStatusOnOrder:
      status_box->setEnabled(true);
      DisableEntryFields();
      for (QWidget* w : std::initializer_list<QWidget*>{qtybox, pursourcebox, purpricebox, datebox})
        w->setEnabled(true);
      break;
    case store::kStatusWant:
      status_box->setEnabled(true);
      DisableEntryFields();
      qtybox->setEnabled(true);
      datebox->setEnabled(true);
      break;
    case store::kStatusOther: status_box->setEnabled(true); break;
    default: status_box->setEnabled(false); break;
  }

  catnobox->setText(ui::fromCp1252(trimBoth(e.catalogNo)));
  locbox->setText(ui::fromCp1252(trimBoth(e.location)));
  certbox->setCurrentIndex(e.certService >= 0 && e.certService < certbox->count() ? e.certService : -1);
  purpricebox->setText(e.purchasePrice == 0 ? QString() : twoDecimalsText(e.purchasePrice));
  certno->setText(ui::fromCp1252(trimBoth(e.certNo)));
  pursourcebox->setCurrentIndex(e.source >= 0 && e.source < pursourcebox->count() ? e.source : -1);
  shownEntryId = e.entryId;
  selldatebox->setText(QString::fromStdString(dayNumberText(e.sellDate)));
  sellqtybox->setText(e.sellQuantity == 0 ? QString() : QString::number(e.sellQuantity));
  sellpricebox->setText(e.sellPrice == 0 ? QString() : twoDecimalsText(e.sellPrice));
  commentnobox->setText(wholeText(e.commentNo));

  const bool hasComment = e.commentNo > 0;
  viewcombutton->setEnabled(hasComment);
  deletecombutton->setEnabled(hasComment);
  addcombutton->setEnabled(!hasComment);

  morebutton->setEnabled(shownOrdinal != cellEntryCount);
  backbutton->setEnabled(shownOrdinal > 1);

  deletebutton->setEnabled(true);
  changegradebutton->setEnabled(true);
  setAddButtonsEnabled(true);
  changebutton->setEnabled(true);
  entryShown = 1;
}

void CoinMaint::showEmptyCell() {
  entryShown = 0;
  editMode = -1;
  shownOrdinal = 0;
  shownIndex = -1;
  // Nothing to go back to: a cancelled addition stays in the empty cell.
  resumeIndex = -1;
  resumeRequested = 0;
  viewrec->setText(QStringLiteral("0"));
  setStatusOption(0);
  status_box->setEnabled(false);
  changebutton->setEnabled(false);
  deletebutton->setEnabled(false);
  changegradebutton->setEnabled(false);
  morebutton->setEnabled(false);
  backbutton->setEnabled(false);
  ClearEntryFields();
  DisableEntryFields();
  setCommentButtonsEnabled(false);
  textmsg->setText(kEmptyCellText);
  exitbutton->setText(kExitCaption);
  setAddButtonsEnabled(true);
}

void CoinMaint::setStatusOption(int status) {
  // All four off needs the group's exclusiveness lifted for a moment.
  statusGroup->setExclusive(false);
  for (QAbstractButton* b : statusGroup->buttons()) b->setChecked(statusGroup->id(b) == status);
  statusGroup->setExclusive(true);
}

int CoinMaint::statusOptionOn() const { return statusGroup->checkedId() > 0 ? statusGroup->checkedId() : 0; }

void CoinMaint::focusEntry() {
  // The quantity, where the collector types first; in an empty cell, whose
  // fields are off, the first command that can be pressed.
  for (QWidget* w : std::initializer_list<QWidget*>{qtybox, addinvbutton, addorderbutton, addwantbutton,
                                                    addotherbutton, fastaddbutton, exitbutton}) {
    if (w->isEnabled() && !w->isHidden()) {
      w->setFocus();
      return;
    }
  }
}

void CoinMaint::setAddButtonsEnabled(bool on) {
  for (QPushButton* b : {addinvbutton, addorderbutton, addwantbutton, addotherbutton}) b->setEnabled(on);
}

void CoinMaint::setCommentButtonsEnabled(bool on) {
  for (QPushButton* b : {viewcombutton, addcombutton, deletecombutton}) b->setEnabled(on);
}

void CoinMaint::ClearEntryFields() {
  for (QLineEdit* box : {qtybox, catnobox, locbox, purpricebox, certno, selldatebox, sellpricebox, sellqtybox,
                         commentnobox})
    box->clear();
  datebox->setText(ui::fromCp1252(ds_.state.todayText));
  certbox->setCurrentIndex(certbox->count() > 0 ? 0 : -1);
  pursourcebox->setCurrentIndex(pursourcebox->count() > 0 ? 0 : -1);
}

void CoinMaint::EnableEntryFields() {
  for (QWidget* w : std::initializer_list<QWidget*>{qtybox, datebox, catnobox, locbox, purpricebox, pursourcebox,
                                                    sellqtybox, selldatebox, sellpricebox, certbox, certno})
    w->setEnabled(true);
}

void CoinMaint::DisableEntryFields() {
  for (QWidget* w : std::initializer_list<QWidget*>{qtybox, datebox, catnobox, locbox, purpricebox, pursourcebox,
                                                    sellqtybox, selldatebox, sellpricebox, certbox, certno})
    w->setEnabled(false);
}

// --- edits and checks ---------------------------------------------------------------------------

void CoinMaint::onDataEdit() {
  if (entryShown == 1) EnterChangeMode();
}

void CoinMaint::onDateEdit() {
  if (entryShown == 1 && resumeIndex >= 0) EnterChangeMode();
}

void CoinMaint::EnterChangeMode() {
  setAddButtonsEnabled(false);
  for (QPushButton* b : {changegradebutton, deletebutton, fastaddbutton, morebutton, backbutton}) b->setEnabled(false);
  setCommentButtonsEnabled(false);
  exitbutton->setText(kCancelCaption);
  editMode = 0;
  textmsg->setText(kChangeModeText);
}

EntryFields CoinMaint::fieldsFromControls() const {
  const store::EntryRow* shown = shownIndex >= 0 && shownIndex < static_cast<int>(ds_.EntryTable.size())
                                     ? &ds_.EntryTable[static_cast<std::size_t>(shownIndex)]
                                     : nullptr;
  EntryFields f;
  f.quantity = ui::toCp1252(qtybox->text());
  f.purchaseDate = ui::toCp1252(datebox->text());
  f.catalogNo = ui::toCp1252(catnobox->text());
  f.location = ui::toCp1252(locbox->text());
  f.purchasePrice = ui::toCp1252(purpricebox->text());
  // A list index the list does not hold shows no item and keeps what is stored.
  f.source = pursourcebox->currentIndex() >= 0 ? pursourcebox->currentIndex() : (shown ? shown->source : 0);
  f.sellQuantity = ui::toCp1252(sellqtybox->text());
  f.sellDate = ui::toCp1252(selldatebox->text());
  f.sellPrice = ui::toCp1252(sellpricebox->text());
  f.certService = certbox->currentIndex() >= 0 ? certbox->currentIndex() : (shown ? shown->certService : 0);
  f.certNo = ui::toCp1252(certno->text());
  return f;
}

int CoinMaint::ValidateEntryFields() {
  auto refuse = [this](QLineEdit* box, const QString& message) {
    auditmsg->setText(message);
    box->setSelection(0, 999);
    box->setFocus();
    ui::MessageBoxes::beep();
    return 1;
  };
  // Characters the data files cannot hold are refused in the field that holds
  // them, before any other check: they would be stored as "?".
  const struct {
    QLineEdit* box;
    const char* name;
  } typed[] = {{qtybox, "Quantity"},    {datebox, "Date"},         {catnobox, "Catalog No"},
               {locbox, "Location"},    {certno, "Cert No"},       {purpricebox, "Price"},
               {sellqtybox, "Sell Qty"}, {selldatebox, "Sell Date"}, {sellpricebox, "Sell Price"}};
  for (const auto& field : typed) {
    if (QString bad = ui::codePageRefusal(QString::fromLatin1(field.name), field.box->text()); !bad.isEmpty())
      return refuse(field.box, bad);
  }
  // A change is checked against the entry it was filled from.
  const store::EntryRow* shown = editMode == 0 && shownIndex >= 0 && shownIndex < static_cast<int>(ds_.EntryTable.size())
                                     ? &ds_.EntryTable[static_cast<std::size_t>(shownIndex)]
                                     : nullptr;
  auto problem = checkEntryFields(fieldsFromControls(), currentYear(), shown);
  if (!problem) return 0;
  QLineEdit* box = qtybox;
  switch (problem->field) {
    case EntryField::quantity: box = qtybox; break;
    case EntryField::purchaseDate: box = datebox; break;
    case EntryField::catalogNo: box = catnobox; break;
    case EntryField::location: box = locbox; break;
    case EntryField::purchasePrice: box = purpricebox; break;
    case EntryField::sellQuantity: box = sellqtybox; break;
    case EntryField::sellDate: box = selldatebox; break;
    case EntryField::sellPrice: box = sellpricebox; break;
    case EntryField::certNo: box = certno; break;
    case EntryField::source:
    case EntryField::certService: box = qtybox; break;
  }
  return refuse(box, ui::fromCp1252(problem->message));
}

void CoinMaint::completeDate(QLineEdit* box) {
  const QString text = box->text();
  // An empty field stays empty: a lone year would be no date either, only
  // noise in the field.
  if (text.trimmed().isEmpty()) return;
  // Characters the files cannot hold stay as typed, for the check to name.
  if (!ui::unencodableCharacters(text).isEmpty()) return;
  const QString done = ui::fromCp1252(completeDateText(ui::toCp1252(text), currentYear()));
  if (done != text) box->setText(done);
}

void CoinMaint::datebox_LostFocus() { completeDate(datebox); }

void CoinMaint::selldatebox_LostFocus() { completeDate(selldatebox); }

// --- adding ---------------------------------------------------------------------------------------

void CoinMaint::startAdding(int mode) {
  entryShown = 0;
  ClearEntryFields();
  EnableEntryFields();
  setAddButtonsEnabled(false);
  for (QPushButton* b : {changebutton, deletebutton, changegradebutton, fastaddbutton, morebutton, backbutton})
    b->setEnabled(false);
  setCommentButtonsEnabled(false);
  exitbutton->setText(kCancelCaption);
  savebutton->show();
  setStatusOption(mode);
  // The new entry's status is the button's; the options only show it.
  status_box->setEnabled(false);
  focusEntry();
  editMode = mode;
  switch (mode) {
    case store::kStatusOnOrder:
      for (QWidget* w : std::initializer_list<QWidget*>{catnobox, locbox, sellqtybox, selldatebox, sellpricebox,
                                                        certbox, certno})
        w->setEnabled(false);
      break;
    case store::kStatusWant:
      DisableEntryFields();
      qtybox->setEnabled(true);
      datebox->setEnabled(true);
      break;
    default: break;
  }
  textmsg->setText(mode == store::kStatusOther ? kAddOtherText : kAddText);
}

void CoinMaint::addinvbutton_Click() { startAdding(store::kStatusInventory); }
void CoinMaint::addorderbutton_Click() { startAdding(store::kStatusOnOrder); }
void CoinMaint::addwantbutton_Click() { startAdding(store::kStatusWant); }
void CoinMaint::addotherbutton_Click() { startAdding(store::kStatusOther); }

void CoinMaint::savebutton_Click() {
  if (ValidateEntryFields() != 0) return;
  const int mode = editMode;
  const EntryValues values = convertEntryFields(fieldsFromControls(), currentYear());
  AppendResult added = ops_.AppendEntry(coinRow_, gradeColumn_, values, static_cast<std::int16_t>(mode));
  if (!added) {
    showFailure(added);
    return;
  }
  resumeIndex = added.index;
  resumeRequested = 1;
  RefreshCellTotals();
  // The new entry is the last of the cell: entries follow their chain order.
  shownOrdinal = cellEntryCount;
  ShowEntry();
  if (mode > store::kStatusInventory) {
    // An order, a want or an other is described in its comment: the panel
    // opens at once, and the entry goes on its status list.
    CommentResult created = ops_.CreateComment(shownIndex, mode);
    if (!created) {
      showFailure(created);
      return;
    }
    OpenComment(created);
  }
  ops_.UpdateGridCell(coinRow_, gradeColumn_);
  if (commentOpen == 0) exitbutton->setText(kExitCaption);
  savebutton->hide();
  if (mode == store::kStatusInventory) fastaddbutton->setEnabled(true);
  static const char* const kAdded[] = {"", "Coin inventory record added", "Coin Order record added",
                                       "Coin Want record added", "Coin Other record added"};
  if (mode >= 1 && mode <= 4) auditmsg->setText(QString::fromLatin1(kAdded[mode]));
  editMode = -1;
}

// --- changing and deleting -----------------------------------------------------------------------

void CoinMaint::changebutton_Click() {
  if (editMode != 0) {
    ui::MessageBoxes::information(kNoChangesText);
    focusEntry();
    return;
  }
  if (ValidateEntryFields() != 0) return;
  const store::EntryRow& shown = ds_.EntryTable.at(static_cast<std::size_t>(shownIndex));
  const EntryValues values = convertEntryFields(fieldsFromControls(), currentYear(), &shown);
  int status = statusOptionOn();
  if (status == 0) status = shown.status;
  OpResult changed = ops_.UpdateEntry(shownIndex, values, static_cast<std::int16_t>(status));
  if (!changed) {
    showFailure(changed);
    return;
  }
  RefreshCellTotals();
  ops_.UpdateGridCell(coinRow_, gradeColumn_);
  auditmsg->setText(QStringLiteral("Coin inventory record changed"));
  setAddButtonsEnabled(true);
  for (QPushButton* b : {changegradebutton, deletebutton, fastaddbutton}) b->setEnabled(true);
  exitbutton->setText(kExitCaption);
  focusEntry();
  textmsg->setText(kBrowseText);
  resumeRequested = 1;
  ShowEntry();
  editMode = -1;
}

void CoinMaint::deletebutton_Click() {
  if (!ui::MessageBoxes::confirm(
          QStringLiteral("You are about to delete a coin inventory record.\r\r Choose OK to delete.  Choose "
                         "CANCEL to abort delete.")))
    return;
  const store::EntryRow& shown = ds_.EntryTable.at(static_cast<std::size_t>(shownIndex));
  if (shown.commentNo > 0) {
    // A comment number without its comment is repaired by the read, and the
    // delete goes on without asking.
    CommentResult comment = ops_.ReadCommentText(shown.commentNo);
    if (!comment) {
      showFailure(comment);
      return;
    }
    if (comment.found && !trimBoth(comment.text).empty() &&
        !ui::MessageBoxes::confirm(QStringLiteral(
            "Comments exists for this coin.  They will be lost if coin inventory record is deleted")))
      return;
  }
  OpResult deleted = ops_.DeleteEntry(shownIndex);
  if (!deleted) {
    showFailure(deleted);
    return;
  }
  ops_.UpdateGridCell(coinRow_, gradeColumn_);
  RefreshCellTotals();
  // The line spoke of the entry that is gone.
  auditmsg->clear();
  if (cellEntryCount == 0) {
    showEmptyCell();
  } else {
    shownOrdinal = 0;
    shownIndex = -1;
    resumeRequested = 0;
    textmsg->setText(kBrowseText);
    ShowEntry();
  }
  fastaddbutton->setEnabled(true);
}

// --- moving to another grade -------------------------------------------------------------------------

void CoinMaint::changegradebutton_Click() {
  gradelist->clear();
  const int kind = coinRow_ >= 0 && coinRow_ < static_cast<int>(ds_.coinList.size())
                       ? ds_.coinList[static_cast<std::size_t>(coinRow_)].exists
                       : 0;
  for (int c = 0; c < ds_.gradeTemplate.columns(); ++c) {
    const QString name = ui::fromCp1252(columnGradeName(ds_, c));
    // The current grade is offered too, also when the coin was never struck
    // in it (an entry recorded there can be put right).
    if (store::struckInGrade(kind, name.toStdString()) || c == gradeColumn_) gradelist->addItem(name);
  }
  gradePickArmed = 0;
  ui::setGeometryTwips(gradelist, 3700, 1630, 1200, 2600);
  gradelist->show();
  gradelist->raise();
  gradelist->setCurrentRow(0);
  gradelist->setFocus();

  setAddButtonsEnabled(false);
  for (QPushButton* b : {changebutton, deletebutton, changegradebutton, fastaddbutton, morebutton, backbutton})
    b->setEnabled(false);
  setCommentButtonsEnabled(false);
  exitbutton->setText(kCancelCaption);
  DisableEntryFields();
  status_box->setEnabled(false);
  textmsg->setText(kGradePickText);
}

void CoinMaint::gradelist_Click() {
  // Only a mouse press or Enter picks; the initial selection and the arrow
  // keys merely move the selection.
  if (gradePickArmed != 1) return;
  gradePickArmed = 0;
  QListWidgetItem* item = gradelist->currentItem();
  if (item == nullptr || gradelist->isHidden()) return;
  gradelist->hide();
  OpResult moved = ops_.RegradeEntry(shownIndex, ui::toCp1252(item->text()));
  if (!moved) {
    showFailure(moved);
    return;
  }
  // The old cell and every column of the new grade show their new counts.
  ops_.UpdateGridCell(coinRow_, gradeColumn_);
  const std::int16_t newGrade = ds_.EntryTable.at(static_cast<std::size_t>(shownIndex)).gradeNumber;
  for (int c = 0; c < ds_.gradeTemplate.columns(); ++c)
    if (ds_.gradeTemplate.grades[static_cast<std::size_t>(c)] == newGrade) ops_.UpdateGridCell(coinRow_, c);
  gradeMovedFlag_ = 1;
  closeWindow();
}

// --- NEXT, BACK, FAST ADD, EXIT -------------------------------------------------------------------------

void CoinMaint::morebutton_Click() {
  ShowEntry();
  focusEntry();
}

void CoinMaint::backbutton_Click() {
  int hit = -1;
  for (int i = shownIndex - 1; i >= 0; --i) {
    const store::EntryRow& row = ds_.EntryTable[static_cast<std::size_t>(i)];
    if (row.coinId == coinUnique() && row.gradeNumber == gradeNumber()) {
      hit = i;
      break;
    }
  }
  if (hit >= 0) {
    shownIndex = hit;
    shownOrdinal -= 1;
  }
  // Without an earlier entry the shown one stays.
  resumeIndex = hit >= 0 ? hit : shownIndex;
  resumeRequested = 1;
  ShowEntry();
  focusEntry();
}

void CoinMaint::fastaddbutton_Click() {
  FastAdd window(ds_, ops_, this);
  connect(&window, &FastAdd::unloaded, this, [this] { closeEntryWindowFlag_ = 1; });
  ui::execModal(window);
  // Back from fast add the entry window is active again; the flag is looked
  // at here as well, as activation alone may not be reported.
  Form_Activate();
}

void CoinMaint::exitbutton_Click() {
  const QString caption = exitbutton->text();
  if (caption == kCancelCaption) {
    // What the line said (a refusal, most often) was about the edit that is
    // discarded.
    auditmsg->clear();
    entryShown = 0;
    editMode = -1;
    gradePickArmed = 0;
    exitbutton->setText(kExitCaption);
    setAddButtonsEnabled(true);
    for (QPushButton* b : {changebutton, changegradebutton, deletebutton, fastaddbutton}) b->setEnabled(true);
    gradelist->hide();
    savebutton->hide();
    if (cellEntryCount == 0) {
      showEmptyCell();
      focusEntry();
      return;
    }
    textmsg->setText(kEmptyCellText);
    if (resumeIndex > -1) {
      resumeRequested = 1;
      textmsg->setText(kBrowseText);
      ShowEntry();
      focusEntry();
    }
  } else if (caption == kOkCaption) {
    closeCommentPanel();
  } else {
    closeWindow();
  }
}

// --- failures --------------------------------------------------------------------------------------------

void CoinMaint::showFailure(const OpResult& result) {
  ui::MessageBoxes::stop(ui::fromCp1252(result.message));
  // The failed operation reopened the inventory, which frees the main menus;
  // the coin grid under this window holds them locked while it is open.
  ds_.services().DisableMainMenus();
  resync();
}

void CoinMaint::resync() {
  // The tables now hold what the files hold and the indexes the window kept
  // may point elsewhere: start again from the cell's first entry.
  gradelist->hide();
  addtextbox->hide();
  commentOpen = 0;
  gradePickArmed = 0;
  editMode = -1;
  entryShown = 0;
  savebutton->hide();
  exitbutton->setText(kExitCaption);
  setAddButtonsEnabled(true);
  fastaddbutton->setEnabled(true);
  RefreshCellTotals();
  if (cellEntryCount == 0) {
    showEmptyCell();
  } else {
    shownOrdinal = 0;
    shownIndex = -1;
    resumeIndex = -1;
    resumeRequested = 0;
    textmsg->setText(kBrowseText);
    ShowEntry();
  }
  ops_.UpdateGridCell(coinRow_, gradeColumn_);
  focusEntry();
}

}  // namespace inventory
