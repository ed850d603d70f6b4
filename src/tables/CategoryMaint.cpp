// The category window: the two lists with their sequence strip and shared
// scroll bar, and NEW, ADD, CHANGE, RESEQUENCE, SAVE FILE and EXIT. Its
// controls are built in CategoryMaintLayout.cpp, the description editor is in
// CategoryMaintTexts.cpp.

#include "tables/CategoryMaint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "shell/HelpContext.h"
#include "store/CatalogueEdit.h"
#include "store/DataSet.h"
#include "store/Error.h"
#include "store/Lenient.h"
#include "tables/CategoryMaintParts.h"
#include "tables/CategoryRules.h"
#include "tables/TableText.h"
#include "ui/Convert.h"
#include "ui/MessageBoxes.h"
#include "ui/Zoom.h"

namespace tables {

using namespace categorywindow;

namespace {

constexpr const char* kQuestion =
    "Changes have been made to the Category Table.  Choose OK to exit without saving.";
constexpr const char* kCancelCaption = "CANCEL";

bool gResequenceNoticeShown = false;

}  // namespace

// --- construction -----------------------------------------------------------------------

CategoryMaint::CategoryMaint(store::DataSet& ds, QWidget* parent)
    : shell::MaintenanceWindow(ds,
                               {
                                   .formName = "Coin_maint",
                                   .caption = "Coin Data Base Category Maintenance",
                                   .helpContext = shell::help::kCategories,
                                   .statusLine = kStatusLine,
                                   .locksMainMenus = true,
                                   .flag = store::Pending::Category,
                                   .otherFlags = {store::Pending::MintMark, store::Pending::Variety,
                                                  store::Pending::Grade, store::Pending::CoinList,
                                                  store::Pending::Template, store::Pending::Prices,
                                                  store::Pending::CoinGrid},
                                   .question = kQuestion,
                                   .cancelCaption = kCancelCaption,
                                   .arrangeAfterExit = 1,
                               },
                               parent) {
  buildControls();
  setExitButton(exitbutton);
  setMessageArea(auditmsg);
  ui::setGeometryTwips(this, 0, 0, 11200, 8200);
  setWindowState(Qt::WindowMaximized);
  // The lists' rows are as high as their letter, which grows with the zoom.
  connect(&ui::Zoom::instance(), &ui::Zoom::changed, this, [this] { layoutControls(); });
  Form_Load();
}

CategoryMaint::~CategoryMaint() {
  // Taken down with the program: its edits go with it.
  if (!unloaded()) dataSet().flag(store::Pending::Description) = 0;
}

void CategoryMaint::resetResequenceNotice() { gResequenceNoticeShown = false; }

// --- load -------------------------------------------------------------------------------

void CategoryMaint::Form_Load() {
  conventionsOnLoad();
  dataSet().flag(store::Pending::Description) = 0;
  clearBoxes();
  for (const std::string& c : dataSet().countries) countrybox->addItem(q(c));
  addbutton->setEnabled(false);
  changebutton->setEnabled(true);
  fillLists();
  restoreRow_ = -1;
  if (List1->count() > 0) List1->setFocus();
  else mcategory->setFocus();
}

// --- the lists ---------------------------------------------------------------------------

store::CategoryEntry* CategoryMaint::entryAt(int index) {
  auto& t = dataSet().categories;
  if (index >= 0 && index < static_cast<int>(t.size())) return &t[static_cast<std::size_t>(index)];
  if (index == static_cast<int>(t.size()) && newEntry_) return &*newEntry_;
  return nullptr;
}

int CategoryMaint::indexOfRow(int row) const {
  return row >= 0 && row < static_cast<int>(rowIndex_.size()) ? rowIndex_[static_cast<std::size_t>(row)] : -1;
}

int CategoryMaint::selectedIndex() const { return indexOfRow(List1->currentRow()); }

void CategoryMaint::fillLists() {
  syncing_ = true;
  List1->clear();
  List2->clear();
  rowIndex_.clear();
  const bool adding = pending() == 2;
  const int n = dataSet().categoryCount();
  const int rowPx = List1->fontMetrics().height() + 6;
  if (n > 0 || adding) {
    const int last = adding ? n : n - 1;
    for (int i = 0; i <= last; ++i) {
      const store::CategoryEntry* e = entryAt(i);
      if (e == nullptr || e->CATdesc.empty()) continue;
      List1->addItem(q(e->CATdesc));
      List2->addItem(q(e->TYPE));
      rowIndex_.push_back(i);
    }
  }
  for (QListWidget* l : {List1, List2})
    for (int r = 0; r < l->count(); ++r) l->item(r)->setSizeHint(QSize(0, rowPx));
  syncing_ = false;
  if (n == 0 && !adding) {
    refreshSequenceBoxes();
    VScroll1->setRange(0, 0);
    return;
  }
  setTopRow(0);
  VScroll1->setRange(0, std::max(0, static_cast<int>(rowIndex_.size()) - kVisibleRows));
  if (adding) {
    VScroll1->setValue(VScroll1->maximum());
    List1->setCurrentRow(List1->count() - 1);
  }
  if (restoreRow_ >= 0) {
    setTopRow(restoreTop_);
    List1->setCurrentRow(std::min(restoreRow_, List1->count() - 1));
    VScroll1->setValue(restoreTop_);
    restoreRow_ = -1;
    restoreTop_ = 0;
  }
  if (pending() == 0) {
    if (List1->count() > 0 && List1->currentRow() < 0) List1->setCurrentRow(0);
    setTextButtonsShown(true);
  }
}

void CategoryMaint::setTopRow(int top) {
  syncing_ = true;
  for (QListWidget* l : {List1, List2}) l->verticalScrollBar()->setValue(top);
  syncing_ = false;
  refreshSequenceBoxes();
}

void CategoryMaint::refreshSequenceBoxes() {
  const int top = List1->verticalScrollBar()->value();
  for (int k = 0; k < kVisibleRows; ++k) {
    QString shown;
    if (const store::CategoryEntry* e = entryAt(indexOfRow(top + k))) {
      shown = QStringLiteral("%1").arg(e->SEQ, 4, 10, QLatin1Char('0'));
      if (shown == QLatin1String("0000")) shown.clear();
    }
    seq[k]->setText(shown);
  }
}

void CategoryMaint::VScroll1_Change(int top) {
  if (dataSet().categoryCount() == 0 && pending() != 2) return;
  setTopRow(top);
  if (pending() != 2) {
    const int row = List1->currentRow();
    if (row < top || row > top + kVisibleRows - 1) List1->setCurrentRow(std::min(top, List1->count() - 1));
  }
}

void CategoryMaint::List1_Click() {
  syncing_ = true;
  List2->setCurrentRow(List1->currentRow());
  List2->verticalScrollBar()->setValue(List1->verticalScrollBar()->value());
  syncing_ = false;
  if (VScroll1->value() != List1->verticalScrollBar()->value()) VScroll1->setValue(List1->verticalScrollBar()->value());
  refreshSequenceBoxes();
  showEntry(selectedIndex());
  hideMessage();
}

void CategoryMaint::List2_Click() { List1->setCurrentRow(List2->currentRow()); }

void CategoryMaint::showEntry(int index) {
  const store::CategoryEntry* e = entryAt(index);
  if (e == nullptr) return;
  mcategory->setText(q(store::trimRight(e->CATdesc)));
  mcat_years->setText(q(store::trimRight(e->CATyrs)));
  mtype->setText(q(store::trimRight(e->TYPE)));
  mtype_years->setText(q(store::trimRight(e->TYPEyrs)));
  picture_obv->setText(q(store::trimRight(e->obverseFile)));
  picture_rev->setText(q(store::trimRight(e->reverseFile)));
  default_price->setText(decimalsText(e->defaultPrice));
  countrybox->setCurrentIndex(e->country >= 0 && e->country < countrybox->count() ? e->country : -1);
  includebox->setChecked(e->skip == 1);
  includebox_Click();
}

void CategoryMaint::clearBoxes() {
  for (QLineEdit* e : {mcategory, mcat_years, mtype, mtype_years}) e->clear();
}

void CategoryMaint::includebox_Click() {
  includebox->setText(includebox->isChecked() ? QStringLiteral("Skip this type") : QStringLiteral("Include this type"));
}

void CategoryMaint::setEditBoxesEnabled(bool enabled) {
  for (QWidget* w : {static_cast<QWidget*>(mcategory), static_cast<QWidget*>(mcat_years),
                     static_cast<QWidget*>(mtype), static_cast<QWidget*>(mtype_years),
                     static_cast<QWidget*>(default_price), static_cast<QWidget*>(picture_obv),
                     static_cast<QWidget*>(picture_rev)})
    w->setEnabled(enabled);
}

void CategoryMaint::setListsEnabled(bool enabled) {
  List1->setEnabled(enabled);
  List2->setEnabled(enabled);
  VScroll1->setEnabled(enabled);
}

void CategoryMaint::setTextButtonsShown(bool shown) {
  for (QWidget* w : {gradetext, desctext, comptext}) w->setVisible(shown);
  textInstruction_->setVisible(shown);
}

// --- validation ----------------------------------------------------------------------------

QWidget* CategoryMaint::fieldWidget(CategoryField field) const {
  switch (field) {
    case CategoryField::Category: return mcategory;
    case CategoryField::CatYears: return mcat_years;
    case CategoryField::Type: return mtype;
    case CategoryField::TypeYears: return mtype_years;
    case CategoryField::DefaultPrice: return default_price;
    case CategoryField::PictureObv: return picture_obv;
    case CategoryField::PictureRev: return picture_rev;
  }
  return mcategory;
}

bool CategoryMaint::validate() {
  // Text the data files cannot hold is refused first, in the field it was
  // typed in.
  const std::pair<const char*, QLineEdit*> typed[] = {
      {"Category", mcategory},   {"Category Years", mcat_years}, {"Type", mtype},
      {"Type Years", mtype_years}, {"Default Value", default_price}, {"Picture Obverse", picture_obv},
      {"Reverse", picture_rev}};
  for (const auto& [name, box] : typed)
    if (refuseUncodable(QString::fromLatin1(name), box->text(), box)) return false;
  CategoryFields f{bytes(mcategory->text()),   bytes(mcat_years->text()),  bytes(mtype->text()),
                   bytes(mtype_years->text()), bytes(default_price->text()), bytes(picture_obv->text()),
                   bytes(picture_rev->text())};
  if (auto refusal = validateCategory(f, store::today().year)) {
    QWidget* w = fieldWidget(refusal->field);
    showError(q(refusal->message), w->isHidden() ? nullptr : w);
    return false;
  }
  return true;
}

void CategoryMaint::copyBoxesInto(store::CategoryEntry& e) const {
  e.CATdesc = bytes(mcategory->text());
  e.CATyrs = store::fixedText(bytes(mcat_years->text()), 9);
  e.TYPE = bytes(mtype->text());
  e.TYPEyrs = store::fixedText(bytes(mtype_years->text()), 9);
  e.defaultPrice = static_cast<float>(store::lenientNumber(bytes(default_price->text())));
  e.obverseFile = bytes(picture_obv->text());
  e.reverseFile = bytes(picture_rev->text());
  e.country = static_cast<std::int16_t>(std::max(0, countrybox->currentIndex()));
  e.skip = includebox->isChecked() ? 1 : 0;
}

// --- NEW, ADD, CHANGE -------------------------------------------------------------------------

void CategoryMaint::newbutton_Click() {
  hideMessage();
  if (!checkOtherWindows()) return;
  if (pending() == 2) {
    ui::MessageBoxes::stop(QStringLiteral("Category already added.  SAVE file before adding another category."));
    return;
  }
  // A new entry needs a coin number, a first record, three texts and a
  // serial, and room in the category file: refused now, before any typing.
  std::optional<std::string> refusal = store::checkNewCategoryEntry(dataSet());
  if (!refusal) {
    std::vector<store::CategoryEntry> t = dataSet().categories;
    store::CategoryEntry least;
    least.CATdesc = least.TYPE = "X";
    t.push_back(least);
    refusal = store::DataSet::checkCategoryFileSize(t);
  }
  if (refusal) {
    ui::MessageBoxes::stop(q(*refusal));
    return;
  }
  pending() = 2;
  newEntry_ = store::CategoryEntry{};
  newEntry_->CATdesc.clear();
  clearBoxes();
  default_price->clear();
  picture_obv->clear();
  picture_rev->clear();
  includebox->setChecked(false);
  includebox_Click();
  VScroll1->setValue(VScroll1->maximum());
  addbutton->setEnabled(true);
  changebutton->setEnabled(false);
  newbutton->setEnabled(false);
  resbutton->setEnabled(false);
  showCancelCaption();
  mcategory->setFocus();
  setTextButtonsShown(false);
  Picture1->hide();
  seqHeading_->hide();
  List1->setEnabled(false);
  List2->setEnabled(false);
}

void CategoryMaint::addbutton_Click() {
  if (!checkOtherWindows()) return;
  hideMessage();
  if (!validate()) return;
  store::DataSet& ds = dataSet();
  store::CategoryEntry e;
  copyBoxesInto(e);
  e.firstCoin = static_cast<std::int16_t>((ds.coinFile.isOpen() ? ds.coinFile.recordCount() : 0) + 1);
  const auto d = static_cast<std::int16_t>(ds.descriptionIndex.size());
  e.GRAD = static_cast<std::int16_t>(d + 1);
  e.TEXT = static_cast<std::int16_t>(d + 2);
  e.COMP = static_cast<std::int16_t>(d + 3);
  e.SEQ = static_cast<std::int16_t>(ds.countAsLoaded + 1);
  e.CNT = 0;
  e.CPOS = 0;
  e.SER = static_cast<std::int16_t>(ds.highestSER + 1);
  std::vector<store::CategoryEntry> t = ds.categories;
  t.push_back(e);
  if (auto refusal = store::DataSet::checkCategoryFileSize(t)) {
    showError(q(*refusal), mcategory);
    return;
  }
  newEntry_ = e;
  newbutton->setEnabled(true);
  changebutton->setEnabled(true);
  addbutton->setEnabled(false);
  showExitCaption(QStringLiteral("EXIT"));
  savefilebutton->show();
  fillLists();
  List1->setEnabled(true);
  List2->setEnabled(true);
  Picture1->hide();
  seqHeading_->hide();
}

void CategoryMaint::changebutton_Click() {
  if (!checkOtherWindows()) return;
  hideMessage();
  const int i = selectedIndex();
  // Nothing to change in an empty table or without a selection.
  if (entryAt(i) == nullptr) return;
  if (!validate()) return;
  std::vector<store::CategoryEntry> t = dataSet().categories;
  if (newEntry_ && pending() == 2) t.push_back(*newEntry_);
  copyBoxesInto(t.at(static_cast<std::size_t>(i)));
  if (auto refusal = store::DataSet::checkCategoryFileSize(t)) {
    showError(q(*refusal), mcategory);
    return;
  }
  copyBoxesInto(*entryAt(i));
  if (pending() == 0) pending() = 1;
  savefilebutton->show();
  resbutton->setEnabled(false);
  setTextButtonsShown(false);
  showCancelCaption();
  restoreRow_ = List1->currentRow();
  restoreTop_ = List1->verticalScrollBar()->value();
  fillLists();
}

// --- RESEQUENCE --------------------------------------------------------------------------------

void CategoryMaint::resbutton_Click() {
  if (!checkOtherWindows()) return;
  hideMessage();
  const auto move = askMove(QStringLiteral("Resequence Category Type"),
                            QStringLiteral("Enter sequence number of category to be moved:"),
                            QStringLiteral("Enter sequence number of category to follow.  Enter 0 if to be moved to "
                                           "first position:"),
                            QStringLiteral("category"), dataSet().categoryCount());
  if (!move) return;
  const int from = move->from;
  const int to = move->to;
  store::resequenceCategories(dataSet().categories, from, to);
  pending() = 1;
  restoreTop_ = List1->verticalScrollBar()->value();
  restoreRow_ = from - 1;
  fillLists();
  if (!gResequenceNoticeShown) {
    gResequenceNoticeShown = true;
    ui::MessageBoxes::stop(QStringLiteral(
        "After completing all resequencing, you must reset your default startup category on the User Options "
        "panel."));
  }
  savefilebutton->show();
  newbutton->setEnabled(false);
  changebutton->setEnabled(false);
  resbutton->setEnabled(false);
  setEditBoxesEnabled(false);
  setTextButtonsShown(false);
  showCancelCaption();
}

// --- SAVE FILE -----------------------------------------------------------------------------------

void CategoryMaint::savefilebutton_Click() {
  Hourglass busy;
  hideMessage();
  store::DataSet& ds = dataSet();
  const int flag = pending();
  std::vector<store::CategoryEntry> table = ds.categories;
  std::optional<std::size_t> added;
  if (flag == 2 && newEntry_) table.push_back(*newEntry_);
  auto ordered = store::inSequenceOrder(table);
  if (!ordered) {
    showError(QStringLiteral("Invalid sequence nos."), nullptr);
    return;
  }
  if (flag == 2 && newEntry_) {
    for (std::size_t k = 0; k < ordered->size(); ++k)
      if ((*ordered)[k].SER == newEntry_->SER) added = k;
  }
  const int top = List1->verticalScrollBar()->value();
  const int row = List1->currentRow();
  try {
    store::saveCategoryTable(ds, std::move(*ordered), added);
  } catch (const store::StoreError& e) {
    // The edits stay pending: SAVE FILE may be tried again, or CANCEL
    // pressed. What was written (a new entry's texts and placeholder coin)
    // is not referenced by the file on disk.
    ui::MessageBoxes::stop(QStringLiteral("An error was encountered trying to save the category file:\r\r\rError was ") +
                           q(e.text()));
    return;
  }
  newEntry_.reset();
  reloaded_ = true;
  if (flag == 2) {
    // The new entry stays selected, at the end of the list.
    pending() = 2;
    fillLists();
    savefilebutton->hide();
    pending() = 0;
    showMessage(QStringLiteral("Category added"));
  } else {
    restoreTop_ = top;
    restoreRow_ = row;
    pending() = 0;
    fillLists();
    savefilebutton->hide();
    showMessage(QStringLiteral("Category changed"));
    selectCurrentCategory();
  }
  Picture1->show();
  seqHeading_->show();
  newbutton->setEnabled(true);
  changebutton->setEnabled(true);
  addbutton->setEnabled(false);
  setEditBoxesEnabled(true);
  setListsEnabled(true);
  setTextButtonsShown(true);
  resbutton->setEnabled(true);
  resbutton->show();
  showExitCaption();
  mcategory->setFocus();
}

void CategoryMaint::selectCurrentCategory() {
  store::DataSet& ds = dataSet();
  for (int i = 0; i < ds.categoryCount(); ++i) {
    const store::CategoryEntry& e = ds.categories[static_cast<std::size_t>(i)];
    if (e.skip == 0 && (ds.options.countryFilter == 0 || e.country + 1 == ds.options.countryFilter)) {
      ds.state.currentCategory = static_cast<std::int16_t>(i);
      return;
    }
  }
}

// --- EXIT / CANCEL and closing ---------------------------------------------------------------------

void CategoryMaint::reloadTable() {
  dataSet().LoadCategoryTable();
  reloaded_ = true;
  newEntry_.reset();
}

void CategoryMaint::browseAgain() {
  showExitCaption();
  addbutton->setEnabled(false);
  newbutton->setEnabled(true);
  changebutton->setEnabled(true);
  resbutton->setEnabled(true);
  resbutton->show();
  setEditBoxesEnabled(true);
  savefilebutton->hide();
  pending() = 0;
  restoreRow_ = 0;
  restoreTop_ = 0;
  fillLists();
  showEntry(selectedIndex());
  setTextButtonsShown(true);
  setListsEnabled(true);
  Picture1->show();
  seqHeading_->show();
}

void CategoryMaint::exitbutton_Click() {
  hideMessage();
  if (exitIsCancel()) {
    reloadTable();
    browseAgain();
    return;
  }
  exitWindow();
}

bool CategoryMaint::Form_QueryUnload() {
  store::DataSet& ds = dataSet();
  if (pending() != 0) {
    if (!ask(kQuestion)) return false;
    pending() = 0;
    reloadTable();
    // The window may stay (the next question), showing the table as read.
    browseAgain();
  }
  if (ds.flag(store::Pending::Description) == 1) {
    if (!ask(kDescriptionQuestion)) return false;
    ds.flag(store::Pending::Description) = 0;
  }
  return true;
}

void CategoryMaint::Form_Unload() {
  store::DataSet& ds = dataSet();
  ds.flag(store::Pending::Description) = 0;
  if (reloaded_) {
    // The category file changed under the inventory's indexes: the loader
    // has the inventory opened again once the window has gone.
    ds.state.reloadInventory = 1;
    ds.LoadCategoryTable();
  }
}

}  // namespace tables
