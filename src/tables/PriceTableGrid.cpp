// The price window's grid: loading the category, the grid's shape and
// black-outs, the prices in their cells; the category chooser; the marks of
// held, wanted and ordered coins; printing the price listing.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <exception>

#include "reports/Formats.h"
#include "reports/PageModel.h"
#include "reports/Reports.h"
#include "store/CoinageKind.h"
#include "store/DataSet.h"
#include "store/Error.h"
#include "tables/PriceTable.h"
#include "tables/PriceTableParts.h"
#include "ui/Convert.h"
#include "ui/Grid.h"
#include "ui/MessageBoxes.h"
#include "ui/Pointer.h"
#include "ui/QtPrinting.h"

namespace tables {

using namespace prices;

void PriceTable::showCointype() {
  store::DataSet& ds = dataSet();
  if (!ds.hasCurrentCategory()) {
    cointype->setText(QString());
    return;
  }
  const store::CategoryEntry& c = ds.currentCategory();
  cointype->setText(q(store::trimRight(c.CATdesc) + " - " + store::trimRight(c.TYPE) + "  (" + c.TYPEyrs + ")"));
}

std::string PriceTable::coinLabel(const CoinRow& coin) const {
  std::string label = coin.year == 0 ? std::string() : std::to_string(coin.year);
  label += coin.mintMark == "  " ? " " : "-";
  return label + coin.mintMark + " " + coin.variety;
}

bool PriceTable::blackedOut(int gridRow, int gridColumn) const {
  if (gridRow < 1 || gridRow > static_cast<int>(coins_.size())) return false;
  const CoinRow& coin = coins_[static_cast<std::size_t>(gridRow - 1)];
  return gridColumn >= 1 && gridColumn <= static_cast<int>(coin.blacked.size()) &&
         coin.blacked[static_cast<std::size_t>(gridColumn - 1)];
}

bool PriceTable::BuildGrid() {
  store::DataSet& ds = dataSet();
  gridShown_ = false;
  coins_.clear();
  columns_.clear();
  {
    Hourglass busy;
    try {
      ds.LoadCoinList();
      ds.LoadCategoryInventory();
    } catch (const store::StoreError& e) {
      ui::setPointer(ui::Pointer::Default);
      Grid1->hide();
      setPicturesShown(false);
      ui::MessageBoxes::stop(
          QStringLiteral("An error was encountered trying to load the coins of this category:\r\r\rError was ") +
          q(e.text()));
      return false;
    }
  }
  const int C = static_cast<int>(ds.coinList.size());
  const int G = ds.gradeTemplate.columns();
  if (C == 0 || G == 0) {
    Grid1->hide();
    setPicturesShown(false);
    ui::MessageBoxes::information(QString::fromLatin1(C == 0 ? "There are no coins set up for this coin category."
                                                             : "Grade Template has not been set up for this coin "
                                                               "category."));
    return false;
  }

  Hourglass busy;
  for (int c = 0; c < G; ++c) {
    const int index = ds.gradeTemplate.gradeIndex[static_cast<std::size_t>(c)];
    GradeColumn col;
    col.number = ds.gradeTemplate.grades[static_cast<std::size_t>(c)];
    if (index >= 0 && index < static_cast<int>(ds.grades.size()))
      col.code = store::trimRight(ds.grades[static_cast<std::size_t>(index)].abbreviation);
    columns_.push_back(std::move(col));
  }
  for (const store::CoinListItem& item : ds.coinList) {
    CoinRow coin;
    coin.record = item.record;
    coin.unique = item.Unique;
    coin.year = item.Year;
    coin.mintMark = item.MM >= 0 && item.MM < static_cast<int>(ds.mintMarks.size())
                        ? store::fixedText(ds.mintMarks[static_cast<std::size_t>(item.MM)].code, 2)
                        : std::string("  ");
    if (item.Desc >= 0 && item.Desc < static_cast<int>(ds.varieties.size()))
      coin.variety = store::trimRight(ds.varieties[static_cast<std::size_t>(item.Desc)]);
    for (const GradeColumn& col : columns_) coin.blacked.push_back(!store::struckInGrade(item.exists, col.code));
    coins_.push_back(std::move(coin));
  }

  Grid1->setUpdatesEnabled(false);
  Grid1->clearCells();
  Grid1->setCols(1);
  Grid1->setRows(std::max(C + 1, 2));
  Grid1->setCols(G + 1);
  Grid1->setFixedRows(1);
  Grid1->setFixedCols(1);
  Grid1->setRowHeightTwips(0, kHeaderHeight);
  gridWidth_ = gridWidthTwips(G);
  Grid1->setCellText(0, 0, QStringLiteral("Year"));
  Grid1->setColWidthTwips(0, kYearWidth);
  Grid1->setColAlignment(0, ui::Alignment::Left);
  Grid1->setFixedAlignment(0, ui::Alignment::Left);
  for (int c = 0; c < G; ++c) {
    Grid1->setColWidthTwips(c + 1, kGradeWidth);
    Grid1->setColAlignment(c + 1, ui::Alignment::Right);
    Grid1->setFixedAlignment(c + 1, ui::Alignment::Centre);
    Grid1->setCellText(0, c + 1, q(columns_[static_cast<std::size_t>(c)].code));
  }
  for (int r = 0; r < C; ++r) {
    const std::string label = coinLabel(coins_[static_cast<std::size_t>(r)]);
    Grid1->setCellText(r + 1, 0, q(label));
    Grid1->setRowHeightTwips(r + 1, label.size() > kOneLineLabel ? kDoubleRow : kSingleRow);
    FillRow(r);
  }
  Grid1->setUpdatesEnabled(true);
  Grid1->show();
  gridShown_ = true;
  setPicturesShown(true);
  Grid1->setCell(1, 1);
  Grid1->setTopRow(1);
  Grid1->setLeftCol(1);
  layoutControls();
  return true;
}

void PriceTable::FillRow(int row) {
  store::DataSet& ds = dataSet();
  const CoinRow& coin = coins_[static_cast<std::size_t>(row)];
  const int G = static_cast<int>(columns_.size());
  for (int c = 0; c < G; ++c)
    if (coin.blacked[static_cast<std::size_t>(c)]) Grid1->setCellPicture(row + 1, c + 1, blackBox_);
  const std::int32_t head = ds.coinList[static_cast<std::size_t>(row)].PrcPos;
  if (head == 0) return;
  // The first entry of a grade is its price (the one a save changes and the
  // reports read); an entry of a grade outside the template is not shown.
  std::vector<bool> filled(static_cast<std::size_t>(G), false);
  for (const store::PriceEntry& e : ds.readPriceList(head)) {
    for (int c = 0; c < G; ++c) {
      if (columns_[static_cast<std::size_t>(c)].number != e.grade || filled[static_cast<std::size_t>(c)]) continue;
      filled[static_cast<std::size_t>(c)] = true;
      Grid1->setCellText(row + 1, c + 1, q(reports::formatPrice(e.price)));
    }
  }
}

// --- the marks of held, wanted and ordered coins ---------------------------------------------

void PriceTable::Picture2_DblClick() { Marks(); }

void PriceTable::Marks() {
  const store::CellGrid& cells = dataSet().CellTable;
  for (int r = 0; r < static_cast<int>(coins_.size()) && r < cells.rows(); ++r) {
    for (int c = 0; c < static_cast<int>(columns_.size()) && c < cells.cols(); ++c) {
      if (blackedOut(r + 1, c + 1)) continue;
      const store::Cell& cell = cells.at(r, c);
      QString text = Grid1->cellText(r + 1, c + 1);
      if (cell.inventoryQty > 0 && text.isEmpty()) text = QStringLiteral("i");
      if (cell.wants > 0 && !text.startsWith(QLatin1Char('w'))) text.prepend(QLatin1Char('w'));
      if (cell.orders > 0 && !text.startsWith(QLatin1Char('o'))) text.prepend(QLatin1Char('o'));
      Grid1->setCellText(r + 1, c + 1, text);
    }
  }
}

// --- printing ------------------------------------------------------------------------------------

void PriceTable::Picture1_DblClick() { printPriceListing(); }

ui::Printer& PriceTable::printer() {
  if (printer_ != nullptr) return *printer_;
  if (!ownPrinter_) {
    // Without a system printer each report becomes a PDF in the data
    // directory; the status panel says where.
    ownPrinter_ = ui::makeDefaultPrinter(dataSet().dir(), [this](const std::filesystem::path& file) {
      dataSet().SetStatus("Report written to " + bytes(QString::fromStdString(file.string())));
    });
  }
  return *ownPrinter_;
}

void PriceTable::printPriceListing() {
  if (!ui::MessageBoxes::confirmOkDefault(
          QStringLiteral("You have requested printing of the Price Report for the currently shown category type.  "
                         "Choose OK to print."))) {
    swallowClick_ = true;
    return;
  }
  Hourglass busy;
  try {
    reports::PageModel page(dataSet(), printer());
    reports::PrintPriceListing(page, reports::kStartPage);
    reports::PrintPriceListing(page, reports::kFinish);
  } catch (const std::exception& e) {
    // The finishing call is not trapped by the report: its failure is shown here.
    ui::setPointer(ui::Pointer::Default);
    ui::MessageBoxes::stop(QString::fromLatin1(reports::kPriceListingFailure) + QStringLiteral("\r\r\rError was ") +
                           QString::fromLocal8Bit(e.what()));
  }
}

// --- choosing a category ---------------------------------------------------------------------------

void PriceTable::setChoosing(bool choosing) {
  for (QWidget* w : {static_cast<QWidget*>(exitbutton), static_cast<QWidget*>(Grid1),
                     static_cast<QWidget*>(cointype), static_cast<QWidget*>(on_but), static_cast<QWidget*>(off_but)})
    w->setEnabled(!choosing);
  if (choosing) {
    Grid1->hide();
    setPicturesShown(false);
  } else {
    Grid1->setVisible(gridShown_);
    setPicturesShown(gridShown_);
  }
}

void PriceTable::cointype_Click() {
  if (!cointype->isEnabled() || List1->count() == 0) return;
  ui::setGeometryTwips(List1, 3500, 480, 3070, std::clamp(225 * List1->count(), 900, 5000));
  setChoosing(true);
  List1->show();
  List1->raise();
  List1->setCurrentRow(0);
  List1->setFocus();
}

void PriceTable::List1_Choose(int row) {
  const store::CategoryNameList& names = dataSet().nameList;
  if (row < 0 || row >= static_cast<int>(names.names.size())) return;
  List1->hide();
  List2->clear();
  const int count = row < static_cast<int>(names.typeCounts.size()) ? names.typeCounts[static_cast<std::size_t>(row)] : 0;
  for (int k = 0; k < count; ++k) {
    const std::string& type = names.types[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)];
    if (!store::trimRight(type).empty()) List2->addItem(q(store::trimRight(type)));
  }
  int widest = 0;
  for (int n : names.typeCounts) widest = std::max(widest, n);
  ui::setGeometryTwips(List2, 3500, 480, 2655, std::min(250 * (widest + 1), 5000));
  List2->show();
  List2->raise();
  List2->setCurrentRow(0);
  List2->setFocus();
}

void PriceTable::List2_Choose(int row) {
  if (row < 0 || row >= List2->count()) return;
  store::DataSet& ds = dataSet();
  const std::string major = bytes(List1->currentItem() != nullptr ? List1->currentItem()->text() : QString());
  const std::string type = bytes(List2->item(row)->text());
  List2->hide();
  // The last entry of that name and type, as the lists were built in table order.
  int chosen = ds.state.currentCategory;
  for (int i = 0; i < ds.categoryCount(); ++i) {
    const store::CategoryEntry& e = ds.categories[static_cast<std::size_t>(i)];
    if (store::trimRight(e.CATdesc) == major && store::trimRight(e.TYPE) == type) chosen = i;
  }
  showCategory(chosen);
  setChoosing(false);
  swallowClick_ = true;
  if (gridShown_) {
    Grid1->setCell(1, 1);
    Grid1->setFocus();
  } else {
    cointype->setFocus();
  }
}

bool PriceTable::showCategory(int index) {
  dataSet().state.currentCategory = static_cast<std::int16_t>(index);
  const bool built = BuildGrid();
  showCointype();
  return built;
}

void PriceTable::cancelChoice() {
  // Escape leaves the choice with the category shown before.
  List1->hide();
  List2->hide();
  setChoosing(false);
  (gridShown_ ? static_cast<QWidget*>(Grid1) : static_cast<QWidget*>(cointype))->setFocus();
}

}  // namespace tables
