// The report selection window and the view window, driven by control name on
// the offscreen platform; reports print on the text printer.

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "ReportTestSupport.h"
#include "fixtures/WindowControls.h"
#include "reports/AllCategories.h"
#include "reports/ReportView.h"
#include "reports/ReportsWindow.h"
#include "ui/Convert.h"
#include "ui/FileDialogs.h"
#include "ui/Grid.h"
#include "ui/MessageBoxes.h"

using namespace reporttest;

namespace {

using fixtures::child;

QString labelText(QWidget& window, const char* name) { return child<QLabel>(window, name)->text(); }

// Wheat (United States, owned, with an order and a commented want), Loonies
// (Canada, owned); the startup category is Loonies.
fixtures::DataSetBuilder collection() {
  fixtures::DataSetBuilder b = catalogue();
  b.countries({"United States", "Canada"});
  int wheat = b.category(category("Small Cents", "Lincoln Wheat", {4, 12}));
  fixtures::CategorySpec loonie = category("Loonies", "Elizabeth", {4});
  loonie.country = 1;
  int loonies = b.category(loonie);
  b.coin(wheat, {.year = 1909, .prices = {{4, 2}}});
  b.coin(loonies, {.year = 1987});
  b.entry({.category = wheat, .coin = 0, .qty = 3, .grade = 4, .purchasePrice = 1.5f});
  b.entry({.category = loonies, .coin = 0, .qty = 1, .grade = 4});
  b.entry({.category = wheat, .coin = 0, .qty = 1, .grade = 12, .status = 2, .comment = "From the\r\nshow",
           .commentDate = 45000});
  b.entry({.category = wheat, .coin = 0, .qty = 1, .grade = 12, .status = 3});
  b.startupCategory(loonies);
  return b;
}

struct Window {
  Reports r;
  std::unique_ptr<reports::ReportsWindow> w;
  QStringList progress;

  explicit Window(fixtures::DataSetBuilder b) {
    r.start(b, 1);
    w = std::make_unique<reports::ReportsWindow>(*r.ds, &r.printer);
    QObject::connect(w.get(), &reports::ReportsWindow::progressShown, [this](const QString& t) { progress << t; });
    w->show();
  }
  reports::ReportsWindow& operator*() { return *w; }
};

TEST(ReportsWindow, OpensOnTheFirstReportAndViewAndPrintsOverTheCatalogue) {
  fixtures::DataSetBuilder b = collection();
  b.countryFilter(1);
  Window win(b);
  EXPECT_EQ(win.w->windowTitle(), "Reports");
  EXPECT_TRUE(child<QRadioButton>(*win, "report_cir")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(*win, "view_order")->isChecked());
  EXPECT_EQ(child<QGroupBox>(*win, "Panel3D1")->title(), "View");
  EXPECT_EQ(child<QGroupBox>(*win, "Panel3D2")->title(), "Print");

  QTest::mouseClick(child(*win, "Picture1"), Qt::LeftButton);

  // The same job as the loop prints, Canada passed over but named.
  Reports expected;
  fixtures::DataSetBuilder again = collection();
  again.countryFilter(1);
  expected.start(again, 1);
  reports::PageModel page(*expected.ds, expected.printer);
  reports::runReportOverAllCategories(reports::CatalogueReport::InventoryReport, page);
  ASSERT_NE(expected.printer.output().find("Lincoln Wheat"), std::string::npos);
  EXPECT_EQ(win.r.printer.output(), expected.printer.output());
  EXPECT_TRUE(win.progress.contains("Preparing Report: Loonies-Elizabeth"));
  EXPECT_EQ(labelText(*win, "Label4"), "Report Printed");
  EXPECT_EQ(win.r.ds->state.currentCategory, 1);
}

TEST(ReportsWindow, IconsRunOnEnterAndWearABorderOnlyWhilePressed) {
  Window win(collection());
  auto* icon = child<QLabel>(*win, "Picture1");
  EXPECT_EQ(icon->frameStyle(), QFrame::NoFrame);
  QTest::mousePress(icon, Qt::LeftButton);
  EXPECT_EQ(icon->frameStyle(), QFrame::Box | QFrame::Plain);
  EXPECT_EQ(icon->lineWidth(), 1);
  EXPECT_TRUE(win.r.printer.output().empty());
  QTest::mouseRelease(icon, Qt::LeftButton);
  EXPECT_EQ(icon->frameStyle(), QFrame::NoFrame);
  const std::size_t printed = win.r.printer.output().size();
  EXPECT_GT(printed, 0u);

  child<QRadioButton>(*win, "report_cil")->setChecked(true);
  icon->setFocus();
  QTest::keyClick(icon, Qt::Key_Return);
  EXPECT_NE(win.r.printer.output().find("Coin Inventory Listing"), std::string::npos);
}

TEST(ReportsWindow, SaysSoWhenNothingQualified) {
  fixtures::DataSetBuilder b = collection();
  b.countryFilter(3);
  Window win(b);
  QTest::mouseClick(child(*win, "Picture1"), Qt::LeftButton);
  EXPECT_EQ(win.r.printer.output(), "");
  EXPECT_EQ(labelText(*win, "Label4"), "Report Printed");
  EXPECT_EQ(win.r.services.statusText,
            "Nothing was printed: no category type passed the country filter and the report's options.");
}

TEST(ReportsWindow, AnEmptyListOpensNoView) {
  Window win(collection());
  ui::ScopedMessageBoxDouble boxes;
  auto* others = child<QRadioButton>(*win, "view_other");
  others->setChecked(true);
  win.w->activateWindow();
  QApplication::setActiveWindow(win.w.get());
  QTest::mouseClick(child(*win, "Picture2"), Qt::LeftButton);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Information);
  EXPECT_EQ(boxes.boxes[0].text, "There are no other status' on the file.");
  EXPECT_EQ(QApplication::focusWidget(), others);
}

TEST(ReportsWindow, TheMonitorOpensTheChosenViewModally) {
  Window win(collection());
  child<QRadioButton>(*win, "view_values")->setChecked(true);
  QString title, progressWhileOpen;
  bool modal = false;
  QTimer::singleShot(0, [&] {
    auto* view = qobject_cast<reports::ReportView*>(QApplication::activeModalWidget());
    if (view == nullptr) return;
    modal = view->isModal();
    title = view->findChild<QLabel*>(QStringLiteral("Label1"))->text();
    progressWhileOpen = labelText(*win, "Label4");
    QTest::keyClick(view, Qt::Key_Escape);
  });
  QTest::mouseClick(child(*win, "Picture2"), Qt::LeftButton);
  EXPECT_TRUE(modal);
  EXPECT_EQ(title, "Inventory Valuation");
  EXPECT_EQ(progressWhileOpen, "Preparing report: Loonies-Elizabeth");
  // EXIT clears the progress label.
  EXPECT_EQ(labelText(*win, "Label4"), "");
  EXPECT_EQ(win.progress.first(), "Preparing report");
}

// --- the view window --------------------------------------------------------------------

struct ViewWindow {
  Reports r;
  std::unique_ptr<reports::ReportView> w;
  ViewWindow(reports::ViewMode mode, fixtures::DataSetBuilder b = collection()) {
    r.start(b, 1);
    w = std::make_unique<reports::ReportView>(*r.ds, mode);
    w->show();
  }
  ui::Grid& grid() { return *child<ui::Grid>(*w, "Grid1"); }
};

TEST(ReportView, ShowsTheViewInTheGridAsLaidOut) {
  ViewWindow v(reports::ViewMode::Orders);
  EXPECT_EQ(v.w->windowTitle(), "Brentax - View");
  EXPECT_EQ(labelText(*v.w, "Label1"), "On Orders");
  EXPECT_TRUE(child(*v.w, "Label2")->isVisible());
  EXPECT_EQ(labelText(*v.w, "Label2"), "Click on line to view entire comment");
  ui::Grid& g = v.grid();
  const std::vector<std::pair<const char*, int>> columns = {
      {"Category", 2000}, {"Year", 450}, {"MM", 300},   {"Variety", 1850}, {"Grade", 550},
      {"Qty", 450},       {"Price", 650}, {"Source", 1275}, {"Date", 775},  {"Comment", 700}};
  ASSERT_EQ(g.cols(), static_cast<int>(columns.size()));
  ASSERT_EQ(g.rows(), 2);
  // Never narrower than laid out, and wide enough for the texts of the
  // screen's font.
  const QFontMetrics fm(g.font());
  for (int c = 0; c < g.cols(); ++c) {
    EXPECT_EQ(g.cellText(0, c), columns[static_cast<std::size_t>(c)].first);
    EXPECT_GE(g.colWidthTwips(c), columns[static_cast<std::size_t>(c)].second) << c;
    EXPECT_GE(g.columnWidth(c), fm.horizontalAdvance(g.cellText(1, c))) << c;
  }
  EXPECT_GE(g.width(), ui::twipsToPixels(9400) - 1);
  EXPECT_EQ(g.colAlignment(2), ui::Alignment::Centre);
  EXPECT_EQ(g.colAlignment(4), ui::Alignment::Centre);
  EXPECT_EQ(g.colAlignment(5), ui::Alignment::Right);
  EXPECT_EQ(g.colAlignment(6), ui::Alignment::Right);
  EXPECT_EQ(g.cellText(1, 0), "Small Cents - Lincoln Wheat");
  EXPECT_EQ(g.cellText(1, 8), "03/15/23");
  EXPECT_EQ(g.backColor(), static_cast<std::uint32_t>(v.r.ds->options.gridBackColor));

  ViewWindow valuation(reports::ViewMode::Valuation);
  EXPECT_FALSE(child(*valuation.w, "Label2")->isVisible());
  EXPECT_EQ(valuation.grid().colAlignment(4), ui::Alignment::Left);
  EXPECT_EQ(valuation.grid().cellText(valuation.grid().rows() - 1, 0), "******* Grand Totals *******");
}

TEST(ReportView, ARowsCommentInFullThenBackWithEscape) {
  ViewWindow v(reports::ViewMode::Orders);
  ui::Grid& g = v.grid();
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.cellRect(1, 0).center());
  auto* text = child<QPlainTextEdit>(*v.w, "textbox");
  EXPECT_TRUE(text->isVisible());
  EXPECT_EQ(text->toPlainText(), "From the\nshow");
  EXPECT_TRUE(child(*v.w, "okbutton")->isVisible());
  EXPECT_FALSE(g.isEnabled());

  QTest::keyClick(v.w.get(), Qt::Key_Escape);
  EXPECT_FALSE(text->isVisible());
  EXPECT_TRUE(g.isEnabled());
  EXPECT_TRUE(v.w->isVisible());
  QTest::keyClick(v.w.get(), Qt::Key_Escape);
  EXPECT_FALSE(v.w->isVisible());

  // A want without a comment says so.
  ViewWindow wants(reports::ViewMode::Wants);
  wants.grid().setCell(1, 0);
  QTest::keyClick(&wants.grid(), Qt::Key_Return);
  EXPECT_EQ(child<QPlainTextEdit>(*wants.w, "textbox")->toPlainText(), "There are no comments for this record");
}

TEST(ReportView, CtrlSSavesTheViewAsCsv) {
  ViewWindow v(reports::ViewMode::Valuation);
  fixtures::TempDir out;
  ui::ScopedFileDialogDouble dialog;
  ui::ScopedMessageBoxDouble boxes;
  const QString file = QString::fromStdString((out / "valuation.csv").string());
  dialog.queueSaveFileName(file);
  QTest::keyClick(&v.grid(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialog.requests.size(), 1u);
  EXPECT_TRUE(dialog.requests[0].suggested.endsWith("Inventory Valuation.csv"));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().toStdString(), reports::viewAsCsv(v.w->view()));
  EXPECT_EQ(v.r.services.statusText, "View saved to " + file.toStdString());
  EXPECT_TRUE(boxes.boxes.empty());

  // Never over one of the data files; Cancel writes nothing.
  const auto before = std::filesystem::file_size(v.r.dir / "brentax.cdb");
  dialog.queueSaveFileName(QString::fromStdString((v.r.dir / "brentax.cdb").string()));
  EXPECT_FALSE(v.w->saveAsCsv());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Stop);
  EXPECT_TRUE(boxes.boxes[0].text.startsWith("The view cannot be saved as brentax.cdb"));
  EXPECT_EQ(std::filesystem::file_size(v.r.dir / "brentax.cdb"), before);
  EXPECT_FALSE(v.w->saveAsCsv());
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST(ReportView, UnreadableRecordsAreNamedOnceTheRowsAreShown) {
  Reports r;
  fixtures::DataSetBuilder b = collection();
  r.start(b, 1);
  r.ds->OrderList.records[0] = 999;  // past the end of the inventory file
  ui::ScopedMessageBoxDouble boxes;
  reports::ReportView view(*r.ds, reports::ViewMode::Orders);
  EXPECT_TRUE(boxes.boxes.empty());
  view.show();
  QTest::qWait(10);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].style, ui::MessageStyle::Warning);
  EXPECT_TRUE(boxes.boxes[0].text.contains("brentax.cdb: record 999 lies outside the file"));
  EXPECT_TRUE(view.isVisible());
  EXPECT_TRUE(child(view, "exitbutton")->isEnabled());
}

}  // namespace
