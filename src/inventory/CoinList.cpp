#include "inventory/CoinList.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <exception>

#include "inventory/CoinWindowParts.h"
#include "inventory/WindowText.h"
#include "shell/HelpContext.h"
#include "shell/MainWindow.h"
#include "store/CatalogueEdit.h"
#include "store/DataSet.h"
#include "store/Error.h"
#include "store/Lenient.h"
#include "tables/Varieties.h"
#include "ui/Accessibility.h"
#include "ui/Buttons.h"
#include "ui/Convert.h"
#include "ui/Grid.h"
#include "ui/Keys.h"
#include "ui/MessageBoxes.h"
#include "ui/Modal.h"
#include "ui/Zoom.h"

namespace inventory {

using coinwindow::bytes;
using coinwindow::q;

namespace {

constexpr const char* kCoinKinds[] = {"All grades", "Proof only", "All except proof", "Unc only",
                                      "Unc and proof only"};
constexpr const char* kIdleInstruction = "ADD, DELETE, RESEQUENCE or UPDATE mintages for coins in category.";
constexpr const char* kAfterAdd = "ADD or CHANGE coins in category";
constexpr const char* kAfterCancel = "ADD or CHANGE coins in category.";
constexpr int kGridTop = 1080;
constexpr int kGridLeft = 120;
constexpr int kHeaderHeight = 450;
constexpr int kRowHeight = 250;

struct Column {
  const char* header;
  int width;
  ui::Alignment alignment;
};
constexpr Column kColumns[] = {
    {"Seq", 550, ui::Alignment::Centre},           {"Year", 550, ui::Alignment::Centre},
    {"Mint Mark", 500, ui::Alignment::Centre},     {"Variety", 2400, ui::Alignment::Left},
    {"Coinage for issue", 1400, ui::Alignment::Left}, {"Mintage for issue", 1400, ui::Alignment::Right},
};

void place(QWidget* w, int left, int top, int width, int height) { ui::setGeometryTwips(w, left, top, width, height); }

// "####": a whole number without leading zeros, nothing for 0.
QString digits(double value) {
  const double r = std::round(value);
  if (r == 0) return {};
  return QString::number(r, 'f', 0);
}

}  // namespace

int CoinList::gridHeightTwips(int coins) {
  int h = coins < 50 ? 300 + 250 * (coins + 2) : 4300;
  if (h >= 4300) h = 4100;
  return h;
}

CoinList::CoinList(store::DataSet& ds, QWidget* parent)
    : shell::MaintenanceWindow(ds,
                               {
                                   .formName = "coinlist",
                                   .caption = "Coin List Maintenance",
                                   .helpContext = shell::help::kCoinList,
                                   .statusLine = "Maintain category coin list.",
                                   .locksMainMenus = true,
                                   .flag = store::Pending::CoinList,
                                   .otherFlags = {store::Pending::Category, store::Pending::Description,
                                                  store::Pending::Template, store::Pending::Prices,
                                                  store::Pending::MintMark, store::Pending::Variety,
                                                  store::Pending::Grade, store::Pending::CoinGrid},
                                   .question = "Changes have been made to the Coin Table.  Choose OK to exit without "
                                               "saving.",
                                   .cancelCaption = "CANCEL",
                                   .arrangeAfterExit = 1,
                               },
                               parent) {
  buildControls();
  setExitButton(exitbutton);
  ui::setGeometryTwips(this, 0, 0, 9700, 7100);
  setWindowState(Qt::WindowMaximized);
  // The grid's width counts its scroll bar, which the zoom does not change.
  connect(&ui::Zoom::instance(), &ui::Zoom::changed, this, [this] { layoutControls(); });
  Form_Load();
}

CoinList::~CoinList() = default;

void CoinList::buildControls() {
  Label1 = new QLabel(QStringLiteral("This screen defines that coins that exist for a specific category type.  Use the "
                                     "above box to select the category type that is to be viewed or maintained."),
                      this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setAccessibleName(QStringLiteral("Category type"));
  connect(Combo1, &QComboBox::activated, this, &CoinList::Combo1_Click);
  Label3 = new QLabel(QStringLiteral("Coins in Category"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label4 = new QLabel(this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ui::showsValue(Label4, QStringLiteral("Coins in Category"));

  Grid1 = new ui::Grid(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->setAccessibleName(QStringLiteral("Coin list"));
  connect(Grid1, &ui::Grid::click, this, &CoinList::Grid1_Click);
  connect(Grid1, &ui::Grid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool& handled) {
    // Enter on a mintage cell changes it, as a click does.
    if (key == ui::kKeyReturn) {
      handled = true;
      Grid1_Click();
    }
  });

  addbutton = ui::namedButton(this, "addbutton", "&ADD");
  deletebutton = ui::namedButton(this, "deletebutton", "&DELETE");
  resbutton = ui::namedButton(this, "resbutton", "&RESEQUENCE");
  savebutton = ui::namedButton(this, "savebutton", "&SAVE");
  exitbutton = ui::namedButton(this, "exitbutton", kExitCaption);
  savebutton->hide();
  ui::onPress(addbutton, this, &CoinList::addbutton_Click);
  ui::onPress(deletebutton, this, &CoinList::deletebutton_Click);
  ui::onPress(resbutton, this, &CoinList::resbutton_Click);
  ui::onPress(savebutton, this, &CoinList::savebutton_Click);
  ui::onPress(exitbutton, this, &CoinList::exitbutton_Click);

  helpText_ = new QLabel(QStringLiteral("ADD puts a new coin at the end of the list.  DELETE removes the highlighted "
                                        "coin.  RESEQUENCE moves a coin to another place in the list."),
                         this);
  helpText_->setObjectName(QStringLiteral("Label2"));
  helpText_->setWordWrap(true);
  mintageHint_ = new QLabel(QStringLiteral("To change mintage, click in mintage box."), this);
  mintageHint_->setObjectName(QStringLiteral("Label5"));
  mintageHint_->setWordWrap(true);

  auto pickList = [this](const char* name, const char* accessible) {
    auto* l = new QListWidget(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setAccessibleName(QString::fromLatin1(accessible));
    l->hide();
    l->installEventFilter(this);
    connect(l, &QListWidget::itemDoubleClicked, this, [this, l] {
      if (l == List1) List1_KeyDown();
      else if (l == List2) List2_KeyDown();
      else List3_KeyDown();
    });
    return l;
  };
  List1 = pickList("List1", "Mint marks");
  List2 = pickList("List2", "Varieties");
  List3 = pickList("List3", "Coinage kinds");
  callvariety = new ClickLabel(this);
  callvariety->setObjectName(QStringLiteral("callvariety"));
  callvariety->setText(QStringLiteral("Create new variety"));
  callvariety->setAccessibleName(QStringLiteral("Create new variety"));
  callvariety->setFrameStyle(QFrame::Panel | QFrame::Raised);
  callvariety->setLineWidth(2);
  callvariety->setAlignment(Qt::AlignCenter);
  callvariety->setAutoFillBackground(true);
  callvariety->onClick = [this] { callvariety_Click(); };
  callvariety->hide();

  auditmsg = new QLabel(this);
  auditmsg->setObjectName(QStringLiteral("auditmsg"));
  auditmsg->setWordWrap(true);
  ui::showsValue(auditmsg, QStringLiteral("Instruction"));
  QFont f = auditmsg->font();
  f.setBold(true);
  auditmsg->setFont(f);
  auditmsg->setStyleSheet(QStringLiteral("color: #1a3c8c;"));
}

void CoinList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutControls();
}

void CoinList::layoutControls() {
  place(Label1, 120, 60, 9300, 480);
  place(Combo1, 120, 600, 6900, 330);
  place(Label3, 7200, 630, 1700, 280);
  place(Label4, 8950, 600, 700, 330);
  int columns = 0;
  for (int c = 0; c < 6; ++c) columns += columnWidthTwips(c);
  const int gridWidth = columns + 2 * 30 + ui::pixelsToTwips(Grid1->verticalScrollBar()->sizeHint().width());
  const int gridHeight = gridHeightTwips(coinCount());
  place(Grid1, kGridLeft, kGridTop, gridWidth, gridHeight);
  const int x = kGridLeft + gridWidth + 200;
  int y = kGridTop;
  for (QPushButton* b : {addbutton, deletebutton, resbutton, savebutton, exitbutton}) {
    place(b, x, y, 1400, 420);
    y += 500;
  }
  const int below = kGridTop + gridHeight + 120;
  place(mintageHint_, kGridLeft, below, 7000, 280);
  place(helpText_, kGridLeft, below + 300, 7000, 520);
  // Below the buttons too, which stand lower than a short grid ends.
  place(auditmsg, kGridLeft, std::max(below + 900, y), 9300, 560);
  // The pick lists stand over the grid, below its heading, and leave the
  // buttons beside the grid (CANCEL among them) in sight.
  place(List1, 1500, kGridTop + 500, 3600, 1200);
  place(List2, kGridLeft, kGridTop + 500, std::min(9200, gridWidth), 2000);
  place(callvariety, kGridLeft, kGridTop + 2560, 2600, 420);
  place(List3, 1500, kGridTop + 500, 3600, 1125);
}

int CoinList::columnWidthTwips(int column) const {
  // The coinage column was laid out for a narrower screen font: it is as
  // wide as its longest kind ("Unc and proof only"), so that none is cut.
  int width = kColumns[column].width;
  if (column == 4) {
    const QFontMetrics fm(Grid1->font());
    int widest = 0;
    for (const char* kind : kCoinKinds) widest = std::max(widest, fm.horizontalAdvance(QString::fromLatin1(kind)));
    width = std::max(width, ui::pixelsToTwips(widest) + 150);
  }
  return width;
}

int CoinList::coinCount() const { return static_cast<int>(dataSet().coinList.size()); }

// --- opening and the category type ------------------------------------------------------------

void CoinList::Form_Load() {
  conventionsOnLoad();
  Grid1->setBackColor(static_cast<std::uint32_t>(dataSet().options.gridBackColor));
  Grid1->setForeColor(static_cast<std::uint32_t>(dataSet().options.gridForeColor));
  for (const char* kind : kCoinKinds) List3->addItem(QString::fromLatin1(kind));
  pending() = 0;
  fillCombo();
  auditmsg->setText(QStringLiteral("Select Category Type"));
  if (Combo1->count() > 0) {
    Combo1->setCurrentIndex(0);
    Combo1_Click();
  }
  Combo1->setFocus();
}

void CoinList::fillCombo() {
  Combo1->clear();
  for (const store::CategoryEntry& c : dataSet().categories) {
    QString name = q(store::trimRight(c.CATdesc)).toUpper();
    Combo1->addItem(name + QStringLiteral(" - ") + q(store::trimRight(c.TYPE)) + QStringLiteral("  (") +
                    q(store::trimRight(c.TYPEyrs)) + QStringLiteral(")"));
  }
}

void CoinList::Combo1_Click() {
  store::DataSet& ds = dataSet();
  if (pending() > 0) {
    if (!ask("Changes have been made to this category's Coin Table.  Choose OK to exit without saving.")) {
      // The addition goes on, in the category it began in.
      Combo1->setCurrentIndex(ds.state.currentCategory);
      return;
    }
    exitbutton_Click();
  }
  const int index = Combo1->currentIndex();
  if (index < 0 || index >= ds.categoryCount()) return;
  ds.state.currentCategory = static_cast<std::int16_t>(index);
  scrollRow = 0;
  rebuildList();
  addbutton->setEnabled(true);
}

void CoinList::rebuildList() {
  store::DataSet& ds = dataSet();
  {
    Hourglass busy;
    try {
      ds.LoadCoinList();
      ds.LoadCategoryInventory();
    } catch (const std::exception& e) {
      ds.coinList.clear();
      ui::MessageBoxes::stop(QStringLiteral("An error was encountered trying to load the coins of this category:"
                                            "\r\r\rError was ") +
                             QString::fromLocal8Bit(e.what()));
    }
    const int n = coinCount();
    Grid1->setUpdatesEnabled(false);
    Grid1->clearCells();
    Grid1->setRows(n + 2);
    Grid1->setCols(6);
    Grid1->setFixedRows(1);
    Grid1->setFixedCols(0);
    Grid1->setRowHeightTwips(0, kHeaderHeight);
    for (int r = 1; r < n + 2; ++r) Grid1->setRowHeightTwips(r, kRowHeight);
    for (int c = 0; c < 6; ++c) {
      Grid1->setColWidthTwips(c, columnWidthTwips(c));
      Grid1->setColAlignment(c, kColumns[c].alignment);
      Grid1->setFixedAlignment(c, ui::Alignment::Centre);
      Grid1->setCellText(0, c, QString::fromLatin1(kColumns[c].header));
    }
    for (int i = 0; i < n; ++i) {
      const store::CoinListItem& coin = ds.coinList[static_cast<std::size_t>(i)];
      const int r = i + 1;
      Grid1->setCellText(r, 0, QString::number(r));
      Grid1->setCellText(r, 1, digits(coin.Year));
      Grid1->setCellText(r, 2, q(mintMarkCode(ds, i)));
      Grid1->setCellText(r, 3, q(varietyName(ds, i)));
      Grid1->setCellText(r, 4, coin.exists >= 0 && coin.exists <= 4 ? QString::fromLatin1(kCoinKinds[coin.exists])
                                                                     : QString());
      Grid1->setCellText(r, 5, digits(coin.Mintage));
    }
    Grid1->setUpdatesEnabled(true);
    layoutControls();
  }
  Label4->setText(QString::number(coinCount()));
  enableByCount();
  auditmsg->setText(QString::fromLatin1(kIdleInstruction));
  if (scrollRow > 0) Grid1->setTopRow(std::min(scrollRow - 1, Grid1->rows() - 1));
}

void CoinList::enableByCount() {
  resbutton->setEnabled(coinCount() > 1);
  deletebutton->setEnabled(coinCount() >= 1);
}

// --- activation and keys ---------------------------------------------------------------------------

void CoinList::Form_Activate() {
  MaintenanceWindow::Form_Activate();
  if (unloaded()) return;
  // A variety may have been created meanwhile.
  if (mintListLoaded) loadMintList();
  if (varietyListLoaded) loadVarietyList();
  if (!List2->isHidden()) {
    const int v = tables::Varieties::sharedSelection();
    if (v >= 0 && v < List2->count()) List2->setCurrentRow(v);
    List2->setFocus();
  }
}

bool CoinList::Form_KeyDown(int key) {
  if (key == ui::kKeyF1 + 4) {  // F5
    Combo1_Click();
    return true;
  }
  return MaintenanceWindow::Form_KeyDown(key);
}

bool CoinList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == List1 || watched == List2 || watched == List3)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (ui::keyCode(key->key()) == ui::kKeyReturn) {
      if (watched == List1) List1_KeyDown();
      else if (watched == List2) List2_KeyDown();
      else List3_KeyDown();
      return true;
    }
  }
  return MaintenanceWindow::eventFilter(watched, event);
}

// --- adding a coin ---------------------------------------------------------------------------------------

void CoinList::loadMintList() {
  List1->clear();
  for (const store::MintMark& m : dataSet().mintMarks)
    List1->addItem(q(store::fixedText(m.code, 2)) + QStringLiteral(" ") + q(m.description));
  mintListLoaded = 1;
}

void CoinList::loadVarietyList() {
  const int row = List2->currentRow();
  List2->clear();
  for (const std::string& v : dataSet().varieties) List2->addItem(q(v));
  if (row >= 0 && row < List2->count()) List2->setCurrentRow(row);
  varietyListLoaded = 1;
}

void CoinList::showPickList(QListWidget* list, int heightTwips, int widthTwips) {
  QRect g = list->geometry();
  g.setHeight(ui::twipsToPixels(heightTwips));
  if (widthTwips > 0) g.setWidth(ui::twipsToPixels(widthTwips));
  list->setGeometry(g);
  list->show();
  list->raise();
  if (list->count() > 0) list->setCurrentRow(0);
  list->setFocus();
}

void CoinList::addbutton_Click() {
  if (!checkOtherWindows()) return;
  store::DataSet& ds = dataSet();
  if (!ds.hasCurrentCategory()) return;
  // A type that has coins needs a new coin number: refused before anything.
  if (ds.currentCategory().CNT > 0) {
    if (auto refusal = ds.checkNewCoinNumber()) {
      ui::MessageBoxes::stop(q(*refusal));
      return;
    }
  }
  const int rows = Grid1->rows();
  if (rows > 15) Grid1->setTopRow(rows - 15);
  scrollRow = Grid1->topRow() + 2;
  addStep = 1;
  for (QWidget* w : {static_cast<QWidget*>(Grid1), static_cast<QWidget*>(addbutton), static_cast<QWidget*>(resbutton),
                     static_cast<QWidget*>(deletebutton), static_cast<QWidget*>(Combo1)})
    w->setEnabled(false);
  showCancelCaption();
  auditmsg->setText(QStringLiteral("Enter Year\rUse CANCEL during ADD process to cancel add.").replace('\r', '\n'));

  QString prompt = QStringLiteral("Enter Year");
  QString answer;
  int year = 0;
  for (;;) {
    answer = ui::MessageBoxes::prompt(prompt, QStringLiteral("Add New Coin"), answer);
    if (answer.isEmpty()) {
      endAddition(kAfterAdd);
      return;
    }
    year = static_cast<int>(store::lenientNumber(bytes(answer)));
    if (year >= ds.firstYear && year <= ds.lastYear) break;
    prompt = QStringLiteral("Invalid Year.  Year must be between %1 and %2").arg(ds.firstYear).arg(ds.lastYear);
    ui::MessageBoxes::beep();
  }
  addRow = coinCount() + 1;
  addYear_ = static_cast<std::int16_t>(year);
  Grid1->setCellText(addRow, 0, QString::number(addRow));
  Grid1->setCellText(addRow, 1, QString::number(year));
  pending() = 2;
  if (!mintListLoaded) loadMintList();
  addStep = 2;
  showPickList(List1, 1200, 0);
  auditmsg->setText(QStringLiteral("Highlight mint mark with arrow keys or mouse and use ENTER key."));
}

void CoinList::List1_KeyDown() {
  if (addStep != 2 || List1->currentRow() < 0) return;
  addMark_ = List1->currentRow();
  Grid1->setCellText(addRow, 2, q(store::fixedText(dataSet().mintMarks.at(static_cast<std::size_t>(addMark_)).code, 2)));
  List1->hide();
  if (!varietyListLoaded) loadVarietyList();
  addStep = 3;
  showPickList(List2, 2000, 0);
  callvariety->show();
  callvariety->raise();
  auditmsg->setText(QStringLiteral("Highlight variety with arrow keys or mouse and use ENTER key."));
}

void CoinList::List2_KeyDown() {
  if (addStep != 3 || List2->currentRow() < 0) return;
  addVariety_ = List2->currentRow();
  Grid1->setCellText(addRow, 3,
                     q(trimBoth(dataSet().varieties.at(static_cast<std::size_t>(addVariety_)))));
  List2->hide();
  callvariety->hide();
  addStep = 4;
  showPickList(List3, 1125, 0);
  auditmsg->setText(QStringLiteral(
      "Select grades which were minted for coin.  Highlight selection with arrows or mouse and use ENTER key."));
}

void CoinList::List3_KeyDown() {
  if (addStep != 4 || List3->currentRow() < 0) return;
  addKind_ = List3->currentRow();
  Grid1->setCellText(addRow, 4, QString::fromLatin1(kCoinKinds[addKind_]));
  List3->hide();
  addStep = 5;
  auditmsg->setText(QStringLiteral("Enter number of coins minted (optional)"));
  const QString answer = ui::MessageBoxes::prompt(QStringLiteral("Enter Mintage"), QStringLiteral("Add New Coin"));
  addMintage_ = store::lenientNumber(bytes(answer));
  Grid1->setCellText(addRow, 5, digits(addMintage_));
  savebutton->show();
  savebutton->setFocus();
  auditmsg->setText(QStringLiteral("Choose SAVE to save record"));
}

void CoinList::savebutton_Click() {
  {
    Hourglass busy;
    try {
      store::addCoin(dataSet(), {.Year = addYear_,
                                 .MM = static_cast<std::int16_t>(addMark_),
                                 .Desc = static_cast<std::int16_t>(addVariety_),
                                 .exists = static_cast<std::int16_t>(addKind_),
                                 .Mintage = addMintage_});
    } catch (const std::exception& e) {
      pending() = 0;
      endAddition(kAfterAdd);
      failed("An error was encountered trying to add the coin:", e);
      return;
    }
  }
  pending() = 0;
  addStep = 0;
  rebuildList();
  savebutton->hide();
  addbutton->setEnabled(true);
  addbutton->setFocus();
  showExitCaption();
  Grid1->setEnabled(true);
  Combo1->setEnabled(true);
  enableByCount();
}

void CoinList::endAddition(const char* instruction) {
  addStep = 0;
  showExitCaption();
  addbutton->setEnabled(true);
  Grid1->setEnabled(true);
  Combo1->setEnabled(true);
  savebutton->hide();
  for (QWidget* w : {static_cast<QWidget*>(List1), static_cast<QWidget*>(List2), static_cast<QWidget*>(List3),
                     static_cast<QWidget*>(callvariety)})
    w->hide();
  if (pending() == 2)
    for (int c = 0; c < 6; ++c) Grid1->setCellText(Grid1->rows() - 1, c, QString());
  pending() = 0;
  auditmsg->setText(QString::fromLatin1(instruction));
  enableByCount();
}

void CoinList::callvariety_Click() {
  if (shell::MDIForm1* main = mainWindow()) {
    main->runCommand(QStringLiteral("menu_descriptions"));
    main->Arrange(0);
  }
}

// --- mintage, delete, resequence ----------------------------------------------------------------------------

QString CoinList::coinTitle(int row, bool dashForBlankMark) const {
  const store::DataSet& ds = dataSet();
  const store::CoinListItem& c = ds.coinList.at(static_cast<std::size_t>(row));
  const std::string code = mintMarkCode(ds, row);
  const bool dash = dashForBlankMark || code != "  ";
  return digits(c.Year) + (dash ? QStringLiteral("-") : QString()) + q(code) + QStringLiteral(" ") +
         q(varietyName(ds, row));
}

void CoinList::failed(const char* operation, const std::exception& e) {
  const auto* se = dynamic_cast<const store::StoreError*>(&e);
  ui::MessageBoxes::stop(QString::fromLatin1(operation) + QStringLiteral("\r\r\rError was ") +
                         (se != nullptr ? q(se->text()) : QString::fromLocal8Bit(e.what())));
  rebuildList();
}

void CoinList::Grid1_Click() {
  const int row = Grid1->row();
  Grid1->selectRange(row, row, 0, 5);
  if (Grid1->col() != 5 || row < 1 || row > coinCount()) return;
  for (QWidget* w : {static_cast<QWidget*>(addbutton), static_cast<QWidget*>(resbutton),
                     static_cast<QWidget*>(deletebutton), static_cast<QWidget*>(Combo1)})
    w->setEnabled(false);
  const QString answer = ui::MessageBoxes::prompt(
      QStringLiteral("Enter Mintage\r\r") + coinTitle(row - 1, true), QStringLiteral("Change Coin"), Grid1->text());
  auto reenable = [this] {
    addbutton->setEnabled(true);
    Combo1->setEnabled(true);
    enableByCount();
  };
  if (answer.isEmpty()) {
    reenable();
    return;
  }
  const double mintage = store::lenientNumber(bytes(answer));
  try {
    Hourglass busy;
    store::changeMintage(dataSet(), row - 1, mintage);
  } catch (const std::exception& e) {
    reenable();
    failed("An error was encountered trying to change the mintage:", e);
    return;
  }
  Grid1->setCellText(row, 5, digits(mintage));
  reenable();
  auditmsg->setText(QStringLiteral("Coin changed"));
}

void CoinList::deletebutton_Click() {
  if (!checkOtherWindows()) return;
  store::DataSet& ds = dataSet();
  const int row = Grid1->row();
  if (row < 1 || row > coinCount()) return;
  const store::CoinListItem& coin = ds.coinList[static_cast<std::size_t>(row - 1)];
  const std::int16_t ser = ds.currentCategory().SER;
  for (const store::EntryRow& e : ds.EntryTable) {
    if (e.categoryNumber == ser && e.coinId == coin.Unique) {
      ui::MessageBoxes::stop(QStringLiteral(
          "Inventory records exist for this coin.  Remove inventory records before deleting coin master."));
      return;
    }
  }
  if (!ui::MessageBoxes::confirm(QStringLiteral("You are about to delete coin.\r\r") + coinTitle(row - 1, false) +
                                 QStringLiteral("\r\r Choose OK to delete.  Choose CANCEL to abort delete.")))
    return;
  if (coin.PrcPos > 0 &&
      !ui::MessageBoxes::confirm(QStringLiteral("Price exists for this coin.  They will be lost if coin is deleted")))
    return;
  scrollRow = Grid1->topRow();
  try {
    Hourglass busy;
    store::deleteCoin(ds, row - 1);
  } catch (const std::exception& e) {
    failed("An error was encountered trying to delete the coin:", e);
    return;
  }
  rebuildList();
}

void CoinList::resbutton_Click() {
  if (!checkOtherWindows()) return;
  const auto move = askMove(QStringLiteral("Resequence Coin"),
                            QStringLiteral("Enter sequence number of coin to be moved:"),
                            QStringLiteral("Enter sequence number for coin to follow.  Enter 0 if to be moved to first "
                                           "position:"),
                            QStringLiteral("coin"), coinCount());
  if (!move) return;
  const int from = move->from;
  const int to = move->to;
  try {
    Hourglass busy;
    store::moveCoin(dataSet(), from, to);
  } catch (const std::exception& e) {
    failed("An error was encountered trying to move the coin:", e);
    return;
  }
  rebuildList();
  resbutton->setFocus();
}

// --- leaving -----------------------------------------------------------------------------------------------------

void CoinList::exitbutton_Click() {
  if (exitIsCancel()) {
    endAddition(kAfterCancel);
    return;
  }
  exitWindow();
}

void CoinList::discardChanges() {
  // The addition in progress was never written: nothing to read again.
  addStep = 0;
}

}  // namespace inventory
