// The coin grid window: its controls and their places, opening, activation
// and closing, and the keys. The grid itself is in CoinWindowGrid.cpp, the
// pick lists in CoinWindowPickers.cpp, the prices, texts, notes and printing
// in CoinWindowViewers.cpp.

#include "inventory/CoinWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "inventory/CoinWindowParts.h"
#include "inventory/InventoryOps.h"
#include "shell/HelpContext.h"
#include "shell/MainWindow.h"
#include "store/DataSet.h"
#include "ui/Accessibility.h"
#include "ui/Buttons.h"
#include "ui/Convert.h"
#include "ui/Grid.h"
#include "ui/Keys.h"
#include "ui/Modal.h"
#include "ui/Zoom.h"
#include "ui/Pointer.h"
#include "ui/Printing.h"

namespace inventory {

using namespace coinwindow;

namespace {

// --- geometry (twips) -----------------------------------------------------------------
constexpr int kMargin = 90;
constexpr int kGridTop = 800;
constexpr int kButtonHeight = 420;
constexpr int kLabelHeight = 260;

void place(QWidget* w, int left, int top, int width, int height) {
  ui::setGeometryTwips(w, left, top, std::max(width, 1), std::max(height, 1));
}

// --- the pictures of the picture boxes ----------------------------------------------------
// Drawn rather than loaded, so the window needs no files beside the program.
enum class Pictogram { Report, Listing, Want, Country };

QPixmap drawPictogram(Pictogram kind, int widthPx, int heightPx) {
  const qreal dpr = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
  QPixmap pm(QSize(widthPx, heightPx) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 40, 60);
  p.setPen(QPen(ink, 1.2));
  const qreal w = widthPx, h = heightPx;
  if (kind == Pictogram::Country) {
    const qreal d = std::min(w, h) - 4;
    QRectF globe((w - d) / 2, (h - d) / 2, d, d);
    p.setBrush(QColor(120, 170, 230));
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(globe.adjusted(d * 0.28, 0, -d * 0.28, 0));
    p.drawLine(QPointF(globe.center().x(), globe.top()), QPointF(globe.center().x(), globe.bottom()));
    p.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    p.drawLine(QPointF(globe.left() + d * 0.08, globe.top() + d * 0.28),
               QPointF(globe.right() - d * 0.08, globe.top() + d * 0.28));
    p.drawLine(QPointF(globe.left() + d * 0.08, globe.bottom() - d * 0.28),
               QPointF(globe.right() - d * 0.08, globe.bottom() - d * 0.28));
    return pm;
  }
  // A printer with its sheet: what the sheet shows tells the reports apart.
  QRectF body(2, h * 0.42, w - 4, h * 0.40);
  QRectF sheet(w * 0.22, 1.5, w * 0.56, h * 0.62);
  p.setBrush(QColor(250, 250, 250));
  p.drawRect(sheet);
  p.setPen(QPen(QColor(90, 90, 110), 1));
  const qreal x0 = sheet.left() + 3, x1 = sheet.right() - 3;
  switch (kind) {
    case Pictogram::Report:
      for (int i = 1; i < 4; ++i) {
        qreal y = sheet.top() + sheet.height() * i / 4.0;
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
      }
      p.drawLine(QPointF(sheet.center().x(), sheet.top() + 2), QPointF(sheet.center().x(), body.top()));
      break;
    case Pictogram::Listing:
      for (int i = 1; i < 6; ++i) {
        qreal y = sheet.top() + sheet.height() * i / 6.5;
        p.drawLine(QPointF(x0, y), QPointF(i % 2 == 0 ? x1 - 4 : x1, y));
      }
      break;
    case Pictogram::Want: {
      p.setBrush(QColor(220, 60, 60));
      p.setPen(Qt::NoPen);
      const QPointF c(sheet.center().x(), sheet.top() + sheet.height() * 0.38);
      const qreal r = sheet.width() * 0.34;
      QPainterPath star;
      for (int i = 0; i < 10; ++i) {
        const qreal a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const qreal rr = i % 2 == 0 ? r : r * 0.45;
        QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        if (i == 0) star.moveTo(pt);
        else star.lineTo(pt);
      }
      star.closeSubpath();
      p.drawPath(star);
      break;
    }
    case Pictogram::Country: break;
  }
  p.setPen(QPen(ink, 1.2));
  p.setBrush(QColor(170, 175, 190));
  p.drawRoundedRect(body, 2, 2);
  p.setBrush(QColor(80, 200, 90));
  p.drawEllipse(QRectF(body.right() - 6, body.top() + 3, 3, 3));
  return pm;
}

QPixmap blackBoxPicture() {
  QPixmap pm(16, 16);
  pm.fill(QColor(28, 28, 28));
  return pm;
}

}  // namespace

// --- construction -------------------------------------------------------------------------

CoinWindow::CoinWindow(store::DataSet& ds, ui::Printer* printer, QWidget* parent)
    : QWidget(parent), ds_(ds), printer_(printer) {
  setObjectName(QStringLiteral("coin"));
  setWindowTitle(QString::fromLatin1(kCaption));
  shell::setHelpContext(this, shell::help::kInventory);
  // The entry window and fast add change cells through the ops; every change
  // they make shows in the grid at once.
  ops_ = std::make_unique<InventoryOps>(
      ds_, [this](int gridRow, int gridColumn, const std::string& text) { setGridCell(gridRow, gridColumn, text); });

  buildControls();
  setTabOrderOfControls();
  installKeyPreview(this);
  // At another zoom the pictures are drawn again at their new size and the
  // window lays itself out again; fonts and the grid follow by themselves.
  connect(&ui::Zoom::instance(), &ui::Zoom::changed, this, [this] {
    drawPictures();
    showCointype();
    layoutControls();
  });
  notesListener_ = ds_.notesListeners.add([this](const store::NotesChange& c) { notesChanged(c); });
  // Its size when the collector restores it from maximised.
  ui::setGeometryTwips(this, 0, 0, 9600, 6600);
  setWindowState(Qt::WindowMaximized);
  Form_Load();
}

CoinWindow::~CoinWindow() {
  ds_.notesListeners.remove(notesListener_);
  // A window taken down with the program gets no close event.
  Form_Unload();
}

void CoinWindow::buildControls() {
  buildTopBand();

  Grid1 = new ui::Grid(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->setAccessibleName(QStringLiteral("Coin grid"));
  connect(Grid1, &ui::Grid::click, this, &CoinWindow::Grid1_Click);
  connect(Grid1, &ui::Grid::keyDown, this,
          [this](int key, Qt::KeyboardModifiers, bool& handled) { Grid1_KeyDown(key, handled); });
  connect(Grid1, &ui::Grid::keyUp, this,
          [this](int key, Qt::KeyboardModifiers, bool& handled) { Grid1_KeyUp(key, handled); });
  // A press on a coin's text picks its line in price mode (the label column
  // sends no click of its own).
  Grid1->verticalHeader()->viewport()->installEventFilter(this);

  Label2 = new QLabel(QString::fromLatin1(kUpdateInstruction), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setFont(scaledFont(font(), 1.0, true));
  Label2->setStyleSheet(QStringLiteral("color: #1a3c8c;"));
  Label3 = new QLabel(QStringLiteral("An * indicates orders or wants for a coin"), this);
  Label3->setObjectName(QStringLiteral("Label3"));

  gradebutton = ui::namedButton(this, "gradebutton", "&Grading");
  descbutton = ui::namedButton(this, "descbutton", "&History");
  compbutton = ui::namedButton(this, "compbutton", "&Type Notes");
  notesbutton = ui::namedButton(this, "notesbutton", "&Notes");
  exitbutton = ui::namedButton(this, "exitbutton", kExitCaption);
  gradebutton->setToolTip(QStringLiteral("Grading text of this coin type"));
  descbutton->setToolTip(QStringLiteral("Historical text of this coin type"));
  compbutton->setToolTip(QStringLiteral("Identification notes of this coin type"));
  exitbutton->setToolTip(QStringLiteral("Close the coin inventory (Esc)"));
  ui::onPress(gradebutton, this, &CoinWindow::gradebutton_Click);
  ui::onPress(descbutton, this, &CoinWindow::descbutton_Click);
  ui::onPress(compbutton, this, &CoinWindow::compbutton_Click);
  ui::onPress(notesbutton, this, &CoinWindow::notesbutton_Click);
  ui::onPress(exitbutton, this, &CoinWindow::exitbutton_Click);

  black_box = new QLabel(this);
  black_box->setObjectName(QStringLiteral("black_box"));
  blackBox_ = blackBoxPicture();
  black_box->setPixmap(blackBox_);
  black_box->hide();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(1);
  connect(Timer1, &QTimer::timeout, this, &CoinWindow::Timer1_Timer);

  buildOverlays();
}

void CoinWindow::buildTopBand() {
  cointype = new ClickLabel(this);
  cointype->setObjectName(QStringLiteral("cointype"));
  ui::showsValue(cointype, QStringLiteral("Category type"));
  cointype->setToolTip(QStringLiteral("Change the category type (F5)"));
  cointype->setFrameStyle(QFrame::Panel | QFrame::Raised);
  cointype->setLineWidth(2);
  cointype->setAlignment(Qt::AlignCenter);
  cointype->setFont(scaledFont(font(), 1.25, true));
  cointype->setAutoFillBackground(true);
  cointype->onClick = [this] { cointype_Click(); };

  Label1 = new QLabel(QStringLiteral("Click in type box to change category"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);

  auto picture = [this](const char* name, const QString& accessible, const QString& tip) {
    auto* p = new ClickLabel(this);
    p->setObjectName(QString::fromLatin1(name));
    p->setAccessibleName(accessible);
    p->setToolTip(tip);
    p->setAlignment(Qt::AlignCenter);
    return p;
  };
  countrybox = picture("countrybox", QStringLiteral("Country filter"), QStringLiteral("Country filter (F6)"));
  countrybox->onClick = [this] { countrybox_Click(); };

  Picture1 = picture("Picture1", QStringLiteral("Report"), QStringLiteral("Print the Coin Inventory Report (F2)"));
  Picture1->onClick = [this] { Picture1_Click(); };
  Picture2 = picture("Picture2", QStringLiteral("Listing"), QStringLiteral("Print the Coin Inventory Listing (F3)"));
  Picture2->onClick = [this] { Picture2_Click(); };
  Picture3 = picture("Picture3", QStringLiteral("Want"), QStringLiteral("Print the want report (F4)"));
  Picture3->onClick = [this] { Picture3_Click(); };
  drawPictures();

  auto caption = [this](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return l;
  };
  Picture1Label = caption("Picture1Label", "Report");
  Picture2Label = caption("Picture2Label", "Listing");
  Picture3Label = caption("Picture3Label", "Want");

  mintage_box = picture("mintage_box", QStringLiteral("Mintage"), QStringLiteral("Show or hide the mintages (F7)"));
  // It shows ON or OFF, which is what a screen reader reads.
  ui::showsValue(mintage_box, QStringLiteral("Mintage"));
  mintage_box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  mintage_box->setFont(scaledFont(font(), 1.0, true));
  mintage_box->setAutoFillBackground(true);
  mintage_box->onClick = [this] { mintage_box_Click(); };
  mintageLabel = caption("mintageLabel", "Mintage");

  pricebutton = picture("pricebutton", QStringLiteral("Price display"),
                        QStringLiteral("Price display: click, then click on a coin line (F8)"));
  pricebutton->setText(QStringLiteral("$"));
  pricebutton->setFrameStyle(QFrame::Panel | QFrame::Raised);
  pricebutton->setLineWidth(2);
  pricebutton->setFont(scaledFont(font(), 1.8, true));
  pricebutton->setStyleSheet(QStringLiteral("color: #1b6e1b;"));
  pricebutton->onClick = [this] { pricebutton_Click(); };
}

void CoinWindow::drawPictures() {
  countrybox->setPixmap(drawPictogram(Pictogram::Country, ui::twipsToPixels(420), ui::twipsToPixels(420)));
  const int pw = ui::twipsToPixels(480), ph = ui::twipsToPixels(400);
  Picture1->setPixmap(drawPictogram(Pictogram::Report, pw, ph));
  Picture2->setPixmap(drawPictogram(Pictogram::Listing, pw, ph));
  Picture3->setPixmap(drawPictogram(Pictogram::Want, pw, ph));
}

void CoinWindow::buildOverlays() {
  auto pickList = [this](const char* name, const char* accessible) {
    auto* l = new QListWidget(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setAccessibleName(QString::fromLatin1(accessible));
    l->setFont(scaledFont(font(), 1.1));
    l->hide();
    // A mouse press arms the pick; the selection that follows the arrow keys
    // does not.
    l->viewport()->installEventFilter(this);
    return l;
  };
  List1 = pickList("List1", "Category list");
  List2 = pickList("List2", "Type list");
  notesbox = pickList("notesbox", "Notes list");
  countrycombo = pickList("countrycombo", "Country list");
  connect(List1, &QListWidget::itemClicked, this, &CoinWindow::List1_Click);
  connect(List2, &QListWidget::itemClicked, this, &CoinWindow::List2_Click);
  connect(notesbox, &QListWidget::itemClicked, this, &CoinWindow::notesbox_Click);
  connect(countrycombo, &QListWidget::itemClicked, this, &CoinWindow::countrycombo_Click);

  pricelist = new QGroupBox(QStringLiteral("View Prices"), this);
  pricelist->setObjectName(QStringLiteral("pricelist"));
  pricelist->setAutoFillBackground(true);
  pricelist->hide();
  pricekey = new QLabel(pricelist);
  pricekey->setObjectName(QStringLiteral("pricekey"));
  pricekey->setAlignment(Qt::AlignCenter);
  pricekey->setFont(scaledFont(font(), 1.0, true));
  pricegrid = new ui::Grid(pricelist);
  pricegrid->setObjectName(QStringLiteral("pricegrid"));
  pricegrid->setAccessibleName(QStringLiteral("Prices"));
  pricegrid->setFocusPolicy(Qt::NoFocus);
  pricegrid->setHighlight(false);
  // The price column takes the panel's width that the scroll bar leaves.
  pricegrid->horizontalHeader()->setStretchLastSection(true);
  priceclear = new QPushButton(QStringLiteral("OK"), pricelist);
  priceclear->setObjectName(QStringLiteral("priceclear"));
  priceclear->setAutoDefault(false);
  ui::onPress(priceclear, this, &CoinWindow::priceclear_Click);
  place(pricekey, 120, 300, 2760, 300);
  place(pricegrid, 360, 650, 2280, 2550);
  place(priceclear, 1000, 3300, 1000, 380);

  textbox = new QGroupBox(this);
  textbox->setObjectName(QStringLiteral("textbox"));
  textbox->setAutoFillBackground(true);
  textbox->hide();
  textboxinner = new QPlainTextEdit(textbox);
  textboxinner->setObjectName(QStringLiteral("textboxinner"));
  textboxinner->setAccessibleName(QStringLiteral("Text"));
  textboxinner->setReadOnly(true);
  // The caption in bold; the text itself in the regular letter.
  textbox->setFont(scaledFont(font(), 1.1, true));
  textboxinner->setFont(scaledFont(font(), 1.1));
}

void CoinWindow::setTabOrderOfControls() {
  // The grid first, then the buttons below it from left to right.
  QWidget::setTabOrder(Grid1, gradebutton);
  QWidget::setTabOrder(gradebutton, descbutton);
  QWidget::setTabOrder(descbutton, compbutton);
  QWidget::setTabOrder(compbutton, notesbutton);
  QWidget::setTabOrder(notesbutton, exitbutton);
}

void CoinWindow::installKeyPreview(QWidget* root) {
  // The window sees every key before its controls do.
  root->installEventFilter(this);
  for (QWidget* w : root->findChildren<QWidget*>()) w->installEventFilter(this);
}

// --- layout ---------------------------------------------------------------------------------

void CoinWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutControls();
}

int CoinWindow::gridColumnsPixels() const {
  int w = 2 * Grid1->frameWidth() + Grid1->verticalScrollBar()->sizeHint().width();
  if (Grid1->cols() > 0) w += ui::twipsToPixels(Grid1->colWidthTwips(0));
  for (int c = 0; c < Grid1->columnCount(); ++c)
    if (!Grid1->isColumnHidden(c)) w += Grid1->columnWidth(c);
  return w;
}

void CoinWindow::layoutControls() {
  const int W = ui::pixelsToTwips(width());
  const int H = ui::pixelsToTwips(height());

  place(cointype, kMargin, 60, 5200, 420);
  place(Label1, kMargin, 500, 5200, 250);
  place(countrybox, 5480, 60, 560, 480);
  place(Picture1, 6180, 60, 560, 420);
  place(Picture2, 6800, 60, 560, 420);
  place(Picture3, 7420, 60, 560, 420);
  place(Picture1Label, 6150, 490, 620, 260);
  place(Picture2Label, 6770, 490, 620, 260);
  place(Picture3Label, 7390, 490, 620, 260);
  place(mintage_box, 8160, 90, 620, 330);
  place(mintageLabel, 8010, 490, 920, 260);
  place(pricebutton, 8960, 60, 480, 480);

  // The bottom band keeps to the bottom edge; the grid takes what is between.
  const int buttonsTop = std::max(H - kButtonHeight - 90, kGridTop + 1200);
  const int labelsTop = buttonsTop - kLabelHeight - 70;
  const int gridHeight = std::max(labelsTop - 60 - kGridTop, 600);
  // At the design size the grid is as wide as its cap allows; a wider window
  // gives a long template room up to the width its columns take, so that it
  // needs no scrolling on a large screen.
  int gridWidth = gridWidthTwips_;
  if (gridContentTwips_ > gridWidthTwips_) {
    const int available = W - 2 * kMargin;
    gridWidth = std::max(gridWidthTwips_, std::min(ui::pixelsToTwips(gridColumnsPixels()), available));
  }
  gridWidth = std::max(gridWidth, 2000);
  place(Grid1, kMargin, kGridTop, gridWidth, gridHeight);

  place(Label3, kMargin, labelsTop, 3700, kLabelHeight);
  place(Label2, kMargin + 3800, labelsTop, std::max(W - kMargin - 3800 - kMargin, 5400), kLabelHeight);

  const int bw = 1320;
  place(gradebutton, kMargin, buttonsTop, bw, kButtonHeight);
  place(descbutton, kMargin + 1 * (bw + 90), buttonsTop, bw, kButtonHeight);
  place(compbutton, kMargin + 2 * (bw + 90), buttonsTop, bw, kButtonHeight);
  place(notesbutton, kMargin + 3 * (bw + 90), buttonsTop, bw, kButtonHeight);
  // EXIT stands under the right edge of the grid, apart from the others.
  const int exitLeft = std::max(kMargin + 4 * (bw + 90) + 600, kMargin + gridWidth - bw);
  place(exitbutton, exitLeft, buttonsTop, bw, kButtonHeight);

  // The pop-up lists and panels stand where the collector has always found
  // them; the text viewer grows with the window.
  place(countrycombo, 6600, 1300, 2500, 2800);
  placePriceList();
  place(notesbox, 2100, 670, 5750, std::min(std::max(listHeightTwips(notesbox, 0), 1500), 5000));
  // Lines longer than this are hard to read.
  const int textWidth = std::clamp(W - 1600, 8000, 12000);
  const int textHeight = std::max(4500, labelsTop - 720 - 120);
  place(textbox, 800, 720, textWidth, textHeight);
  place(textboxinner, 200, 400, textWidth - 300, textHeight - 500);
}

// --- opening, activation, closing ---------------------------------------------------------------

void CoinWindow::Form_Load() {
  ds_.services().DisableMainMenus();
  mintageShown = ds_.options.mintageDisplay == 1 ? 1 : 0;
  const auto back = static_cast<std::uint32_t>(ds_.options.gridBackColor);
  const auto fore = static_cast<std::uint32_t>(ds_.options.gridForeColor);
  for (ui::Grid* g : {Grid1, pricegrid}) {
    g->setBackColor(back);
    g->setForeColor(fore);
  }
  for (QWidget* w : {static_cast<QWidget*>(textbox), static_cast<QWidget*>(textboxinner)}) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ui::colorFromBgr(back));
    pal.setColor(QPalette::Base, ui::colorFromBgr(back));
    pal.setColor(QPalette::WindowText, ui::colorFromBgr(fore));
    pal.setColor(QPalette::Text, ui::colorFromBgr(fore));
    w->setPalette(pal);
  }
  mintage_box->setText(QString::fromLatin1(mintageShown == 1 ? "ON" : "OFF"));
  if (!ds_.state.printerAvailable) setPrintPicturesEnabled(false);
  ds_.flag(store::Pending::CoinGrid) = 1;
  hasGradingText = hasHistoryText = hasTypeNotes = 0;
  showCointype();
  notesbutton->setEnabled(notesExist());
  showGridForCategory();
}

void CoinWindow::showCointype() {
  const QString caption = cointypeCaption();
  cointype->setText(caption);
  // A long name gets a smaller letter rather than losing its end.
  QFont f = scaledFont(font(), 1.25, true);
  const int room = ui::twipsToPixels(5200) - 16;
  while (QFontMetrics(f).horizontalAdvance(caption) > room && f.pointSizeF() > font().pointSizeF() * 0.8)
    f.setPointSizeF(f.pointSizeF() - 0.5);
  cointype->setFont(f);
}

void CoinWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Inside the main window the frame is what gets activated.
  if (!activationHooked_) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
      connect(frame, &QMdiSubWindow::aboutToActivate, this, &CoinWindow::Form_Activate);
      activationHooked_ = true;
      // The window has no border and no control box of its own: the
      // collector leaves it with EXIT.
      frame->setWindowFlags(Qt::FramelessWindowHint);
      frame->showMaximized();
    }
  }
  // Shown, the window has its letter at the zoom: the type's caption is
  // fitted to its box again (built before, it was measured at 100 %).
  showCointype();
  layoutControls();
  // The window takes the focus on a control of its own, whatever it shows:
  // left on its frame, it would see none of its keys.
  if (!Grid1->isHidden() && Grid1->isEnabled()) Grid1->setFocus();
  else exitbutton->setFocus();
}

void CoinWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Back from a modal window or another program: the main window is active
  // again, and this window with it when it is the active child.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (frame == nullptr || (frame->mdiArea() != nullptr && frame->mdiArea()->activeSubWindow() == frame))
    Form_Activate();
}

void CoinWindow::Form_Activate() {
  if (unloaded_) return;
  ds_.SetStatus(bytes(coinStatusLine));
}

void CoinWindow::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

void CoinWindow::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  Timer1->stop();
  ds_.flag(store::Pending::CoinGrid) = 0;
  ds_.SetStatus(ds_.state.defaultStatusText);
  // Price mode ends with the window.
  ui::setPointer(ui::Pointer::Default);
  ds_.services().EnableMainMenus();
}

void CoinWindow::exitbutton_Click() {
  if (exitbutton->text() == QLatin1String(kOkCaption)) {
    restoreGridView();
    return;
  }
  pricelist->hide();
  QPointer<shell::MDIForm1> main = qobject_cast<shell::MDIForm1*>(window());
  close();
  if (main) main->Arrange(1);
}

// --- keys ---------------------------------------------------------------------------------------

bool CoinWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->modifiers() == Qt::AltModifier) {
        if (QPushButton* b = accessKeyButton(key->key())) {
          b->click();
          return true;
        }
      }
      const int code = ui::keyCode(key->key());
      if (watched == List1 || watched == List2 || watched == notesbox) {
        if (listKeyPress(static_cast<QListWidget*>(watched), code)) return true;
      } else if (watched == countrycombo) {
        if (countrycombo_KeyPress(code)) return true;
      }
      if (Form_KeyDown(code)) return true;
      break;
    }
    case QEvent::ShortcutOverride: {
      // The window's access keys come before the main window's menu titles
      // that share their letters (Notes, Help): those are locked while the
      // window is open, yet would make the keys ambiguous.
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->modifiers() == Qt::AltModifier && accessKeyButton(key->key()) != nullptr) {
        event->accept();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonPress:
      if (watched == List1->viewport() || watched == List2->viewport() || watched == notesbox->viewport()) {
        pickArmed = 1;
      } else if (watched == Grid1->verticalHeader()->viewport() && priceMode()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int section = Grid1->verticalHeader()->logicalIndexAt(mouse->position().toPoint().y());
        if (section >= 0) {
          Grid1->setCell(section + 1, std::min(2, Grid1->cols() - 1));
          ShowPrices(section + 1);
        }
        return true;
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

bool CoinWindow::Form_KeyDown(int key) {
  auto shown = [](const QWidget* w) { return !w->isHidden(); };
  auto usable = [](const QWidget* w) { return !w->isHidden() && w->isEnabled(); };
  switch (key) {
    case ui::kKeyEscape:
      if (shown(notesbox)) {
        notesbox->hide();
        exitbutton->setText(QString::fromLatin1(kOkCaption));
        exitbutton_Click();
      } else if (shown(pricelist)) {
        pricelist->hide();
      } else if (shown(List1) || shown(List2) || shown(countrycombo)) {
        cancelPick();
      } else {
        exitbutton->click();
      }
      return true;
    case ui::kKeyF1 + 1:  // F2
      if (usable(Picture1)) Picture1_Click();
      return true;
    case ui::kKeyF1 + 2:  // F3
      if (usable(Picture2)) Picture2_Click();
      return true;
    case ui::kKeyF1 + 3:  // F4
      if (usable(Picture3)) Picture3_Click();
      return true;
    case ui::kKeyF1 + 4:  // F5
      if (usable(cointype)) cointype_Click();
      return true;
    case ui::kKeyF1 + 5:  // F6
      if (usable(countrybox)) countrybox_Click();
      return true;
    case ui::kKeyF1 + 6:  // F7
      if (usable(mintage_box)) mintage_box_Click();
      return true;
    case ui::kKeyF1 + 7:  // F8
      if (usable(pricebutton)) pricebutton_Click();
      return true;
    case ui::kKeyF1 + 9:  // F10
      printMintageReport();
      return true;
    default: return false;
  }
}

QPushButton* CoinWindow::accessKeyButton(int qtKey) const {
  QPushButton* b = nullptr;
  switch (qtKey) {
    case Qt::Key_G: b = gradebutton; break;
    case Qt::Key_H: b = descbutton; break;
    case Qt::Key_T: b = compbutton; break;
    case Qt::Key_N: b = notesbutton; break;
    case Qt::Key_X: b = exitbutton; break;
    default: return nullptr;
  }
  return !b->isHidden() && b->isEnabled() ? b : nullptr;
}

void CoinWindow::Grid1_KeyDown(int key, bool& handled) {
  switch (key) {
    case ui::kKeyReturn:
      handled = true;
      Grid1_Click();
      break;
    case ui::kKeyPageUp:
    case ui::kKeyPageDown:
      if (priceMode()) {
        handled = true;
      } else {
        // The grid pages first; the refresh follows once it has.
        Timer1->start();
      }
      break;
    default: break;
  }
}

void CoinWindow::Grid1_KeyUp(int key, bool& handled) {
  (void)handled;
  if ((key == ui::kKeyUp || key == ui::kKeyDown) && priceMode()) ShowPrices(Grid1->row());
}

void CoinWindow::Timer1_Timer() {
  Timer1->stop();
  Grid1->repaintNow();
}

}  // namespace inventory
