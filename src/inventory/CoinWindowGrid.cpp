// The coin grid itself: loading the category, the grid's shape and
// black-outs, the cell texts, the click that opens the entry window, the
// status line, and the states of the controls around the grid.

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <exception>

#include "inventory/CoinMaint.h"
#include "inventory/CoinWindow.h"
#include "inventory/CoinWindowParts.h"
#include "inventory/InventoryOps.h"
#include "inventory/WindowText.h"
#include "reports/Formats.h"
#include "store/CoinageKind.h"
#include "store/DataSet.h"
#include "ui/Grid.h"
#include "ui/MessageBoxes.h"
#include "ui/Modal.h"
#include "ui/Pointer.h"

namespace inventory {

using namespace coinwindow;

// --- the grid -----------------------------------------------------------------------------------

std::string CoinWindow::coinText(int coinRow) const { return inventory::coinText(ds_, coinRow); }

std::string CoinWindow::gradeName(int gradeColumn) const { return columnGradeName(ds_, gradeColumn); }

QString CoinWindow::cointypeCaption() const {
  if (!ds_.hasCurrentCategory()) return {};
  const store::CategoryEntry& c = ds_.categories[static_cast<std::size_t>(ds_.state.currentCategory)];
  return q(store::trimRight(c.CATdesc) + " - " + store::trimRight(c.TYPE) + "  (" + c.TYPEyrs + ")");
}

void CoinWindow::showGridForCategory() {
  hasGradingText = hasHistoryText = hasTypeNotes = 0;
  if (BuildGrid()) {
    FillGrid();
  } else {
    disableTextButtons();
    notesbutton->setEnabled(notesExist());
    WriteStatusLine();
  }
}

bool CoinWindow::BuildGrid() {
  gridBuilt_ = false;
  int coins = 0;
  int columns = 0;
  {
    ui::ScopedPointer busy(ui::Pointer::Hourglass);
    try {
      ds_.LoadCoinList();
      ds_.LoadCategoryInventory();
    } catch (const std::exception& e) {
      ui::setPointer(ui::Pointer::Default);
      Grid1->hide();
      setPrintPicturesEnabled(false);
      ui::MessageBoxes::stop(QStringLiteral("An error was encountered trying to load the coins of this category:") +
                             QStringLiteral("\r\r\rError was ") + QString::fromLocal8Bit(e.what()));
      return false;
    }
    coins = static_cast<int>(ds_.coinList.size());
    columns = ds_.gradeTemplate.columns();
  }
  if (coins == 0 || columns == 0) {
    Grid1->hide();
    pricelist->hide();
    ui::MessageBoxes::information(QString::fromLatin1(coins == 0
                                                          ? "There are no coins set up for this coin category."
                                                          : "Grade Template has not been set up for this coin category."));
    setPrintPicturesEnabled(false);
    return false;
  }
  setPrintPicturesEnabled(ds_.state.printerAvailable);

  ui::ScopedPointer busy(ui::Pointer::Hourglass);
  Grid1->setUpdatesEnabled(false);
  Grid1->clearCells();
  Grid1->setRows(std::max(coins + 1, 2));
  Grid1->setCols(columns + 2);
  Grid1->setFixedRows(1);
  Grid1->setFixedCols(1);
  Grid1->setRowHeightTwips(0, kHeaderHeight);
  setGridWidth();

  Grid1->setCellText(0, 0, QStringLiteral("Year"));
  Grid1->setColWidthTwips(0, kYearWidth);
  Grid1->setColAlignment(0, ui::Alignment::Left);
  Grid1->setFixedAlignment(0, ui::Alignment::Left);
  Grid1->setCellText(0, 1, QStringLiteral("Mintage"));
  Grid1->setFixedAlignment(1, ui::Alignment::Centre);
  Grid1->setColAlignment(1, ui::Alignment::Right);
  Grid1->setColWidthTwips(1, mintageShown == 1 ? kMintageWidth : 1);
  std::vector<std::string> names(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    names[static_cast<std::size_t>(c)] = gradeName(c);
    Grid1->setColWidthTwips(c + 2, kGradeWidth);
    Grid1->setColAlignment(c + 2, ui::Alignment::Right);
    Grid1->setFixedAlignment(c + 2, ui::Alignment::Centre);
    Grid1->setCellText(0, c + 2, q(names[static_cast<std::size_t>(c)]));
  }

  pricegrid->clearCells();
  pricegrid->setFixedRows(0);
  pricegrid->setFixedCols(0);
  pricegrid->setRows(columns);
  pricegrid->setCols(2);
  pricegrid->setColWidthTwips(0, 800);
  pricegrid->setColWidthTwips(1, 1000);
  pricegrid->setColAlignment(1, ui::Alignment::Right);
  for (int c = 0; c < columns; ++c) {
    pricegrid->setCellText(c, 0, q(names[static_cast<std::size_t>(c)]));
    pricegrid->setRowHeightTwips(c, 240);
  }
  columnGrades_ = names;

  for (int i = 0; i < coins; ++i) {
    const std::string text = coinText(i);
    const store::CoinListItem& coin = ds_.coinList[static_cast<std::size_t>(i)];
    Grid1->setCellText(i + 1, 0, q(text));
    Grid1->setRowHeightTwips(i + 1, text.size() > kOneLineCoinText ? kDoubleRow : kSingleRow);
    Grid1->setCellText(i + 1, 1, q(reports::formatWhole(coin.Mintage)));
    for (int c = 0; c < columns; ++c) applyBlackOut(i + 1, c + 2);
  }
  Grid1->setUpdatesEnabled(true);
  Grid1->show();
  gridBuilt_ = true;
  // The columns have their widths now; the grid's own width follows them.
  layoutControls();
  return true;
}

void CoinWindow::FillGrid() {
  const int coins = std::min(static_cast<int>(ds_.coinList.size()), ds_.CellTable.rows());
  const int columns = std::min(ds_.gradeTemplate.columns(), ds_.CellTable.cols());
  if (gridBuilt_) {
    Grid1->setUpdatesEnabled(false);
    for (int r = 0; r < coins && r + 1 < Grid1->rows(); ++r) {
      for (int c = 0; c < columns && c + 2 < Grid1->cols(); ++c) {
        const store::Cell& cell = ds_.CellTable.at(r, c);
        // Written whole each time, so that a cell an entry has left shows
        // empty when the grid is filled again.
        std::string text = cell.inventoryQty > 0 ? std::to_string(cell.inventoryQty) : std::string();
        if (cell.orders > 0 || cell.wants > 0 || cell.others > 0) text += "*";
        if (!text.empty() || !Grid1->cellText(r + 1, c + 2).isEmpty()) Grid1->setCellText(r + 1, c + 2, q(text));
        applyBlackOut(r + 1, c + 2);
      }
    }
    Grid1->setUpdatesEnabled(true);
    selectFirstGradeCell();
  }
  readDescriptionTexts();
  WriteStatusLine();
}

void CoinWindow::selectFirstGradeCell() {
  if (!gridBuilt_ || Grid1->rows() < 2 || Grid1->cols() < 3) return;
  Grid1->setCell(1, Grid1->cols() > 3 ? 3 : 2);
  Grid1->setTopRow(1);
}

void CoinWindow::readDescriptionTexts() {
  hasGradingText = hasHistoryText = hasTypeNotes = 0;
  if (ds_.hasCurrentCategory()) {
    const store::CategoryEntry& c = ds_.categories[static_cast<std::size_t>(ds_.state.currentCategory)];
    if (!trimBoth(descriptionText(c.GRAD)).empty()) hasGradingText = 1;
    if (!trimBoth(descriptionText(c.TEXT)).empty()) hasHistoryText = 1;
    if (!trimBoth(descriptionText(c.COMP)).empty()) hasTypeNotes = 1;
  }
  gradebutton->setEnabled(hasGradingText == 1);
  descbutton->setEnabled(hasHistoryText == 1);
  compbutton->setEnabled(hasTypeNotes == 1);
}

void CoinWindow::WriteStatusLine() {
  // The cells count in 32 bits and the sums in 64, so that a large collection
  // never shows a count that has wrapped round.
  const int coins = static_cast<int>(ds_.coinList.size());
  std::int64_t inventory = 0, wants = 0, orders = 0;
  int rowsOwned = 0;
  const store::CellGrid& cells = ds_.CellTable;
  for (int r = 0; r < cells.rows(); ++r) {
    bool owned = false;
    for (int c = 0; c < cells.cols(); ++c) {
      const store::Cell& cell = cells.at(r, c);
      inventory += cell.inventoryQty;
      wants += cell.wants;
      orders += cell.orders;
      if (cell.inventoryQty > 0) owned = true;
    }
    if (owned) ++rowsOwned;
  }
  coinStatusLine = QStringLiteral("Category Status:  Coins = %1; Inventory = %2 (Diff = %3); Wants = %4; Orders = %5")
                       .arg(coins)
                       .arg(inventory)
                       .arg(rowsOwned)
                       .arg(wants)
                       .arg(orders);
  ds_.SetStatus(bytes(coinStatusLine));
}

void CoinWindow::setGridWidth() {
  const int columns = ds_.gradeTemplate.columns();
  int width = kYearWidth + 720 * columns + 305;
  if (mintageShown == 1) width += kMintageWidth;
  gridContentTwips_ = width;
  gridWidthTwips_ = std::min(width, mintageShown == 1 ? kMaxGridWidthWithMintage : kMaxGridWidth);
  layoutControls();
}

void CoinWindow::setGridCell(int gridRow, int gridColumn, const std::string& text) {
  if (!gridBuilt_ || gridRow < 1 || gridRow >= Grid1->rows() || gridColumn < 2 || gridColumn >= Grid1->cols()) return;
  Grid1->setCellText(gridRow, gridColumn, q(text));
  applyBlackOut(gridRow, gridColumn);
}

// A grade the coin was never struck in is blacked out, but only while its
// cell is empty: an entry recorded there (a proof ordered in an MS column)
// must stay in sight and reachable.
void CoinWindow::applyBlackOut(int gridRow, int gridColumn) {
  const int r = gridRow - 1, c = gridColumn - 2;
  if (r < 0 || r >= static_cast<int>(ds_.coinList.size()) || c < 0 || c >= ds_.gradeTemplate.columns()) return;
  const bool holdsEntries = r < ds_.CellTable.rows() && c < ds_.CellTable.cols() && ds_.CellTable.at(r, c).entryCount > 0;
  const std::string grade =
      c < static_cast<int>(columnGrades_.size()) ? columnGrades_[static_cast<std::size_t>(c)] : gradeName(c);
  const bool black = !holdsEntries && !store::struckInGrade(ds_.coinList[static_cast<std::size_t>(r)].exists, grade);
  if (black != blackedOut(gridRow, gridColumn)) Grid1->setCellPicture(gridRow, gridColumn, black ? blackBox_ : QPixmap());
}

bool CoinWindow::blackedOut(int gridRow, int gridColumn) const {
  if (gridRow < 0 || gridRow >= Grid1->rows() || gridColumn < 0 || gridColumn >= Grid1->cols()) return false;
  return Grid1->isCellPicture(gridRow, gridColumn, blackBox_);
}

bool CoinWindow::otherWindowBusy() const {
  for (int p = 0; p < static_cast<int>(store::Pending::kCount); ++p) {
    if (p == static_cast<int>(store::Pending::CoinGrid) || p == static_cast<int>(store::Pending::Notes)) continue;
    if (ds_.pending[static_cast<std::size_t>(p)] > 0) return true;
  }
  return false;
}

void CoinWindow::Grid1_Click() {
  if (priceMode()) {
    ShowPrices(Grid1->row());
    return;
  }
  if (otherWindowBusy()) {
    ui::MessageBoxes::stop(QString::fromLatin1(store::kWindowBusyMessage));
    return;
  }
  const int row = Grid1->row();
  const int column = Grid1->col();
  if (!gridBuilt_ || ds_.coinList.empty()) return;
  if (row < 1 || column < 2 || blackedOut(row, column)) return;

  {
    CoinMaint entry(ds_, *ops_, row - 1, column - 2, this);
    ui::execModal(entry);
    if (entry.gradeMoved()) {
      FillGrid();
      Grid1->setCell(row, column);
    }
  }
  if (!Grid1->isHidden()) Grid1->setFocus();
  WriteStatusLine();
}

// --- the states around the grid ----------------------------------------------------------------

void CoinWindow::setPrintPicturesShown(bool shown) {
  for (QWidget* w : {static_cast<QWidget*>(Picture1), static_cast<QWidget*>(Picture2),
                     static_cast<QWidget*>(Picture3), static_cast<QWidget*>(Picture1Label),
                     static_cast<QWidget*>(Picture2Label), static_cast<QWidget*>(Picture3Label)})
    w->setVisible(shown);
}

void CoinWindow::setPrintPicturesEnabled(bool enabled) {
  for (QWidget* w : {static_cast<QWidget*>(Picture1), static_cast<QWidget*>(Picture2),
                     static_cast<QWidget*>(Picture3), static_cast<QWidget*>(Picture1Label),
                     static_cast<QWidget*>(Picture2Label), static_cast<QWidget*>(Picture3Label)})
    w->setEnabled(enabled);
}

void CoinWindow::enableTextButtons() {
  gradebutton->setEnabled(hasGradingText == 1);
  descbutton->setEnabled(hasHistoryText == 1);
  compbutton->setEnabled(hasTypeNotes == 1);
  notesbutton->setEnabled(notesExist());
}

void CoinWindow::disableTextButtons() {
  gradebutton->setEnabled(false);
  descbutton->setEnabled(false);
  compbutton->setEnabled(false);
}

// While a pick list, a text or the notes list is up, the rest of the window
// stands still: every button but the one leading back is off or hidden.
void CoinWindow::standAside() {
  pricelist->hide();
  disableTextButtons();
  notesbutton->setEnabled(false);
  cointype->setEnabled(false);
  setPrintPicturesShown(false);
  pricebutton->hide();
  mintage_box->hide();
  mintageLabel->hide();
  countrybox->hide();
}

bool CoinWindow::notesExist() const { return !ds_.notesIndex.empty(); }

void CoinWindow::restoreGridView() {
  shownNote_ = -1;
  enableTextButtons();
  setPrintPicturesShown(true);
  pricebutton->show();
  mintage_box->show();
  mintageLabel->show();
  countrybox->show();
  exitbutton->setText(QString::fromLatin1(kExitCaption));
  exitbutton->setEnabled(true);
  Grid1->setEnabled(true);
  cointype->setEnabled(true);
  textbox->hide();
  notesbox->hide();
  countrycombo->hide();
  pricelist->hide();
  restoreInstruction();
  WriteStatusLine();
  if (!Grid1->isHidden()) Grid1->setFocus();
  else exitbutton->setFocus();
}

}  // namespace inventory
