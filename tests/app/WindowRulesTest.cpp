// What every window of the program must do, tried on every window in turn,
// each opened from its menu command in a started main window the way the
// program wires them:
// - behind a running modal dialog no press reaches it and it does not go;
// - it takes the keyboard focus on a control of its own when it opens,
//   whatever it shows, and the keys pressed there reach it;
// - screen readers hear what its labels and panels show, and the caption of
//   the label of every input control;
// - its controls stand inside it and apart at 100 % and at 150 %;
// - F1 opens the help file at its topic.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/DataSetBuilder.h"
#include "fixtures/TempDir.h"
#include "fixtures/WindowControls.h"
#include "import/Backup.h"
#include "import/CImport.h"
#include "inventory/CoinList.h"
#include "inventory/CoinWindow.h"
#include "inventory/Notes1.h"
#include "options/UserOptionsWindow.h"
#include "reports/QuickForm.h"
#include "reports/ReportsWindow.h"
#include "shell/Guards.h"
#include "shell/HelpContext.h"
#include "shell/HelpViewer.h"
#include "shell/MainWindow.h"
#include "shell/SysUtil.h"
#include "store/DataSet.h"
#include "tables/CategoryMaint.h"
#include "tables/Country.h"
#include "tables/DebugScreen.h"
#include "tables/GradServ.h"
#include "tables/GradeMaint.h"
#include "tables/GradeTemplates.h"
#include "tables/MintMarks.h"
#include "tables/PriceTable.h"
#include "tables/Varieties.h"
#include "tables/Vendors.h"
#include "ui/MessageBoxes.h"
#include "ui/Modal.h"
#include "ui/Zoom.h"

namespace {

// The windows as the program plugs them in.
void registerWindows(shell::MDIForm1& main) {
  main.registerCommand("menu_inventory", [](shell::MDIForm1& m) -> QWidget* {
    return new inventory::CoinWindow(m.dataSet());
  });
  main.registerCommand("menu_backup", [](shell::MDIForm1& m) -> QWidget* {
    importer::Backup::Hooks hooks;
    hooks.endProgram = [] {};
    hooks.restartLoading = [&m] { m.restartLoading(); };
    return new importer::Backup(m.dataSet(), std::move(hooks));
  });
  main.registerCommand("menu_quick", [](shell::MDIForm1& m) -> QWidget* {
    return new reports::QuickForm(shell::quickStartFile(m.dataSet()), m.menuBar());
  });
  main.registerCommand("menu_debug", [](shell::MDIForm1& m) -> QWidget* { return new tables::DebugScreen(m.dataSet()); });
  main.registerCommand("menu_reports", [](shell::MDIForm1& m) -> QWidget* {
    return new reports::ReportsWindow(m.dataSet());
  });
  main.registerCommand("menu_useroptions", [](shell::MDIForm1& m) -> QWidget* {
    return new options::UserOptionsWindow(m.dataSet(), nullptr, &m);
  });
  main.registerCommand("menu_sysutil", [](shell::MDIForm1& m) -> QWidget* { return new shell::SysUtil(m.dataSet()); });
  main.registerCommand("menu_type_maint", [](shell::MDIForm1& m) -> QWidget* {
    return new tables::CategoryMaint(m.dataSet());
  });
  main.registerCommand("menu_coin_list", [](shell::MDIForm1& m) -> QWidget* {
    return new inventory::CoinList(m.dataSet());
  });
  main.registerCommand("menu_mm", [](shell::MDIForm1& m) -> QWidget* { return new tables::MintMarks(m.dataSet()); });
  main.registerCommand("menu_descriptions", [](shell::MDIForm1& m) -> QWidget* {
    return new tables::Varieties(m.dataSet());
  });
  main.registerCommand("menu_import", [](shell::MDIForm1& m) -> QWidget* { return new imports::CImport(m.dataSet()); });
  main.registerCommand("menu_countries", [](shell::MDIForm1& m) -> QWidget* { return new tables::Country(m.dataSet()); });
  main.registerCommand("menu_gradeserv", [](shell::MDIForm1& m) -> QWidget* { return new tables::GradServ(m.dataSet()); });
  main.registerCommand("menu_vendors", [](shell::MDIForm1& m) -> QWidget* { return new tables::Vendors(m.dataSet()); });
  main.registerCommand("note_maint", [](shell::MDIForm1& m) -> QWidget* { return new inventory::Notes1(m.dataSet()); });
  main.registerCommand("menu_grades", [](shell::MDIForm1& m) -> QWidget* { return new tables::GradeMaint(m.dataSet()); });
  main.registerCommand("grade_template", [](shell::MDIForm1& m) -> QWidget* {
    return new tables::GradeTemplates(m.dataSet());
  });
  main.registerCommand("menu_prices", [](shell::MDIForm1& m) -> QWidget* { return new tables::PriceTable(m.dataSet()); });
}

struct WindowCase;
void PrintTo(const WindowCase& c, std::ostream* os);

struct WindowCase {
  const char* command;  // the menu item that opens it
  const char* form;     // its objectName
  const char* exit;     // the button that leaves it
  bool modal;           // run as a modal dialog by the main window
  // Labels and panels that show a value or a message.
  std::vector<const char*> values;
  int help;
  // A window another window opens: that window's form, and the control
  // pressed there.
  const char* parent = nullptr;
  const char* via = nullptr;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.form; }

const std::vector<WindowCase>& windows() {
  static const std::vector<WindowCase> cases = {
      {"menu_inventory", "coin", "exitbutton", false, {"cointype", "mintage_box"}, shell::help::kInventory},
      {"menu_type_maint", "Coin_maint", "exitbutton", false, {"auditmsg", "seq0"}, shell::help::kCategories},
      {"menu_mm", "mm", "exitbutton", false, {"Label1"}, shell::help::kMintMarks},
      {"menu_descriptions", "coindesc", "exitbutton", false, {"Label1", "Label4"}, shell::help::kVarieties},
      {"menu_coin_list", "coinlist", "exitbutton", false, {"Label4", "auditmsg"}, shell::help::kCoinList},
      {"note_maint", "notes1", "exitbutton", false, {"auditmsg"}, shell::help::kNotes},
      {"menu_countries", "country", "cancelbutton", false, {"auditmsg"}, shell::help::kCountries},
      {"menu_gradeserv", "gradserv", "cancelbutton", false, {"auditmsg"}, shell::help::kGradingServices},
      {"menu_vendors", "vendors", "cancelbutton", false, {"auditmsg"}, shell::help::kVendors},
      {"menu_grades", "grademaint", "exitbutton", false, {"Label6"}, shell::help::kGrades},
      {"grade_template", "gradetemplate", "exitbutton", false, {}, shell::help::kTemplates},
      {"menu_prices", "prices", "exitbutton", false, {"auditmsg", "enter_caption"}, shell::help::kPrices},
      {"menu_debug", "debugscreen", "exitbutton", false, {}, shell::help::kDebug},
      {"menu_sysutil", "sysutil", "exitbutton", false, {"catcount", "invcount", "notemsg", "auditmsg"},
       shell::help::kSystemInfo},
      {"menu_import", "cimport", "Cancel_update", false, {"msg2"}, shell::help::kImport},
      {"menu_reports", "reports", "exitbutton", false, {"Label4"}, shell::help::kReports},
      {"menu_backup", "backup", "cancelbutton", true, {"Label6"}, shell::help::kBackup},
      {"menu_useroptions", "useroptions", "exitbutton", true, {"auditmsg"}, shell::help::kUserOptions},
      {"menu_quick", "quickform", "stopbutton", true, {"quickmsg"}, shell::help::kQuickStart},
      {"menu_reports", "reportview", "exitbutton", true, {"Label1"}, shell::help::kReportViews, "reports", "Picture2"},
  };
  return cases;
}

fixtures::CoinSpec coin(int year, int mm = 0, std::vector<std::pair<int, float>> prices = {}) {
  fixtures::CoinSpec c;
  c.year = year;
  c.mm = mm;
  c.mintage = 1000000;
  c.prices = std::move(prices);
  return c;
}

// A collection in use: grades, templates, coins with prices and entries,
// vendors, notes.
fixtures::DataSetBuilder collection() {
  fixtures::DataSetBuilder b;
  b.grade(4, "G-4", "Good").grade(12, "F-12", "Fine").grade(60, "MS-60", "Uncirculated").grade(65, "PR-65", "Proof");
  b.mintMark("  ", "None").mintMark("D ", "Denver").mintMark("S ", "San Francisco");
  b.variety("").variety("Doubled Die");
  b.vendor("Heritage Show Table", true, 0, "Dallas");
  b.note("1909 VDB", "Bought at the Baltimore show.");
  b.countries({"United States", "Canada"});
  fixtures::CategorySpec wheat{.desc = "Small Cents", .type = "Lincoln Wheat", .typeYears = "1909-1958"};
  wheat.templ = {4, 12, 60};
  const int w = b.category(wheat);
  fixtures::CategorySpec nickel{.desc = "Nickels", .type = "Jefferson", .typeYears = "1938-2003"};
  nickel.templ = {12, 60, 65};
  const int n = b.category(nickel);
  b.coin(w, coin(1909, 0, {{4, 2.5f}, {12, 4}, {60, 20}}));
  b.coin(w, coin(1909, 2, {{4, 700}, {12, 900}, {60, 1500}}));
  b.coin(n, coin(1938, 1, {{12, 1}, {60, 8}}));
  b.entry({.category = w, .coin = 0, .qty = 1, .grade = 12, .status = 1, .purchasePrice = 3.5f});
  b.entry({.category = w, .coin = 1, .qty = 1, .grade = 4, .status = 2});
  return b;
}

// A collection just begun: one type without coins or template, no vendors,
// no notes, no countries.
fixtures::DataSetBuilder bare() {
  fixtures::DataSetBuilder b;
  b.grade(4, "G-4", "Good").grade(60, "MS-60", "Uncirculated");
  b.mintMark("  ", "None");
  b.variety("");
  b.countries({});
  b.category({.desc = "Half Dimes", .type = "Seated Liberty", .typeYears = "1837-1873"});
  return b;
}

struct Program {
  fixtures::TempDir dir;
  std::unique_ptr<shell::MDIForm1> main;

  explicit Program(fixtures::DataSetBuilder data, QSize size = QSize(1280, 1024)) {
    data.write(dir.path());
    main = std::make_unique<shell::MDIForm1>(dir.path());
    QMetaObject::invokeMethod(main.get(), "Timer1_Timer");
    QMetaObject::invokeMethod(main.get(), "ReopenInventory");
    registerWindows(*main);
    main->resize(size);
    main->show();
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
  }
  ~Program() {
    // Windows left open go before their main window's data set.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != main.get() && top->isVisible() && top->isModal()) top->close();
  }
};

QWidget* childWindow(shell::MDIForm1& main, const char* form) {
  for (QMdiSubWindow* frame : main.mdiArea()->subWindowList())
    if (frame->widget() != nullptr && frame->widget()->objectName() == QLatin1String(form)) return frame->widget();
  return nullptr;
}

QWidget* modalWindow(const char* form) {
  QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr && modal->objectName() == QLatin1String(form) ? modal : nullptr;
}

void makeActive(QWidget* w) {
  QWidget* top = w->window();
  top->activateWindow();
  QApplication::setActiveWindow(top);
}

// Opens the window of `c` from its menu command and runs `body` on it while
// it is open (for a modal one, while its exec() runs). `body` may close it.
// Returns false when the window did not open.
bool withWindow(Program& p, const WindowCase& c, const std::function<void(QWidget&)>& body) {
  bool opened = false;
  if (c.modal) {
    QTimer::singleShot(0, p.main.get(), [&] {
      QWidget* w = modalWindow(c.form);
      if (w == nullptr) return;
      opened = true;
      QPointer<QWidget> guard(w);
      makeActive(w);
      QApplication::processEvents();
      body(*w);
      if (guard && guard->isVisible()) {
        if (auto* d = qobject_cast<QDialog*>(guard.data())) d->reject();
      }
    });
    if (c.via != nullptr) {
      p.main->runCommand(QString::fromLatin1(c.command));
      QPointer<QWidget> parent = childWindow(*p.main, c.parent);
      if (!parent) return false;
      makeActive(parent);
      QWidget* via = parent->findChild<QWidget*>(QString::fromLatin1(c.via));
      if (via == nullptr) return false;
      QTest::mouseClick(via, Qt::LeftButton);
      if (parent) parent->close();
    } else {
      p.main->runCommand(QString::fromLatin1(c.command));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return opened;
  }
  p.main->runCommand(QString::fromLatin1(c.command));
  QPointer<QWidget> w = childWindow(*p.main, c.form);
  if (!w) return false;
  makeActive(w);
  QApplication::processEvents();
  body(*w);
  if (w) w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  return true;
}

QWidget* child(QWidget& window, const char* name) {
  QWidget* w = window.findChild<QWidget*>(QString::fromLatin1(name));
  if (w == nullptr) ADD_FAILURE() << "no control " << name << " in " << window.objectName().toStdString();
  return w;
}

QString describe(const QWidget* w) {
  return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// What the collector sees of the window's controls: shown, enabled, texts.
QStringList snapshot(QWidget& window) {
  QStringList out;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    QString s = describe(w) + (w->isVisibleTo(&window) ? QStringLiteral(" shown") : QStringLiteral(" hidden")) +
                (w->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
    if (auto* l = qobject_cast<QLabel*>(w)) s += QStringLiteral(" ") + l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      s += QStringLiteral(" ") + b->text() + (b->isChecked() ? QStringLiteral(" checked") : QString());
    else if (auto* e = qobject_cast<QLineEdit*>(w)) s += QStringLiteral(" ") + e->text();
    out << s;
  }
  return out;
}

std::vector<QAbstractButton*> pressableButtons(QWidget& window) {
  std::vector<QAbstractButton*> out;
  for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
    if (b->isVisibleTo(&window) && b->isEnabled() && b->window() == window.window()) out.push_back(b);
  return out;
}

class EveryWindow : public ::testing::TestWithParam<WindowCase> {
 protected:
  void SetUp() override {
    boxes_ = std::make_unique<ui::ScopedMessageBoxDouble>();
    // The system information fills its panels at once.
    shell::SysUtil::setFillPause(0);
  }
  void TearDown() override { ui::Zoom::instance().setFactor(1.0); }
  std::unique_ptr<ui::ScopedMessageBoxDouble> boxes_;
};

std::string caseName(const ::testing::TestParamInfo<WindowCase>& info) {
  std::string n = info.param.form;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

TEST_P(EveryWindow, BehindAModalDialogNoPressActsAndTheWindowStays) {
  const WindowCase& c = GetParam();
  Program p(collection());
  bool ran = withWindow(p, c, [&](QWidget& window) {
    QPointer<QWidget> w(&window);
    // What the window does by itself once open is done first.
    QTest::qWait(50);
    const QStringList before = snapshot(window);
    const std::vector<QAbstractButton*> buttons = pressableButtons(window);
    ASSERT_FALSE(buttons.empty());
    // A dialog of the window's own, as its questions and pickers are.
    auto* over = new QDialog(&window);
    over->setObjectName(QStringLiteral("over"));
    bool stayed = false;
    QTimer::singleShot(0, over, [&] {
      // A screen reader's press comes a moment later, as a click.
      for (QAbstractButton* b : buttons) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->actionInterface(), nullptr) << describe(b).toStdString();
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
      }
      QTest::qWait(200);
      for (QAbstractButton* b : buttons) {
        if (!w) break;
        b->click();
        QApplication::processEvents();
      }
      if (w) {
        EXPECT_FALSE(w->close());
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
          EXPECT_FALSE(frame->close());
        }
      }
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      stayed = w && w->isVisible() && QApplication::activeModalWidget() == over;
      over->accept();
    });
    ui::execModal(*over);
    delete over;
    ASSERT_TRUE(w) << "the window went while its dialog ran";
    EXPECT_TRUE(stayed);
    const QStringList after = snapshot(*w);
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
      EXPECT_EQ(after[i], before[i]) << "a press behind the dialog changed the window";
    EXPECT_EQ(after.size(), before.size()) << "a press behind the dialog changed the window";
    for (const auto& box : boxes_->boxes) ADD_FAILURE() << "a press behind the dialog said " << box.text.toStdString();
    for (const auto& prompt : boxes_->prompts)
      ADD_FAILURE() << "a press behind the dialog asked " << prompt.prompt.toStdString();
    // With the dialog gone, EXIT works again.
    makeActive(w);
    if (auto* exit = qobject_cast<QAbstractButton*>(child(*w, c.exit))) exit->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(!w || !w->isVisible()) << "EXIT after the dialog";
  });
  EXPECT_TRUE(ran) << c.command << " opened no window";
}


// The window where the collector's keys go: a control of its own with the
// focus, Escape pressed there leaving the window, on a collection in use and
// on one just begun (empty lists, a type without coins or template).
TEST_P(EveryWindow, TakesTheFocusAndHearsItsKeysWhateverItShows) {
  const WindowCase& c = GetParam();
  for (auto* data : {&collection, &bare}) {
    SCOPED_TRACE(data == &collection ? "a collection in use" : "a collection just begun");
    // A view opens over entries only; without any the report window says so.
    if (data == &bare && c.via != nullptr) continue;
    Program p(data());
    QPointer<QWidget> left;
    bool ran = withWindow(p, c, [&](QWidget& window) {
      QPointer<QWidget> w(&window);
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr) << "no widget has the focus";
      ASSERT_TRUE(window.isAncestorOf(focus))
          << "the focus is on " << describe(focus).toStdString() << " in " << describe(focus->window()).toStdString();
      QTest::keyClick(focus, Qt::Key_Escape);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
      EXPECT_TRUE(!w || !w->isVisible()) << "Escape on " << describe(focus).toStdString() << " left it open";
      left = w;
    });
    EXPECT_TRUE(ran) << c.command << " opened no window";
  }
}

// What a screen reader says: a label or panel showing a value is read by what
// it shows, with its role as description; an input control by its label's
// caption; no label hides its text behind a fixed name.
TEST_P(EveryWindow, ScreenReadersHearWhatItShows) {
  const WindowCase& c = GetParam();
  Program p(collection());
  bool ran = withWindow(p, c, [&](QWidget& window) {
    for (const char* name : c.values) {
      SCOPED_TRACE(name);
      QWidget* w = child(window, name);
      if (w == nullptr) continue;
      EXPECT_TRUE(w->accessibleName().isEmpty()) << "named \"" << w->accessibleName().toStdString() << '"';
      EXPECT_FALSE(w->accessibleDescription().isEmpty()) << "no role in words";
    }
    for (QWidget* w : window.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&window) || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
        continue;
      SCOPED_TRACE(describe(w).toStdString());
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      ASSERT_NE(a, nullptr);
      if (auto* l = qobject_cast<QLabel*>(w)) {
        // A label that is pressed like a button is named by what it does.
        const bool pressable = l->cursor().shape() == Qt::PointingHandCursor;
        if (!pressable && !l->accessibleName().isEmpty() && !l->text().isEmpty() && l->pixmap().isNull()) {
          QString shown = l->text();
          shown.remove(QLatin1Char('&'));
          EXPECT_EQ(l->accessibleName(), shown.simplified()) << "a fixed name over what it shows";
        }
        continue;
      }
      const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                         qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
      // A box that only shows a value or a message is read by what it shows.
      const bool showsOnly = !w->isEnabled() || w->property("readOnly").toBool();
      if (input && !(showsOnly && !w->accessibleDescription().isEmpty())) {
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << "an input control without a name";
      }
    }
  });
  EXPECT_TRUE(ran) << c.command << " opened no window";
}

// The window's own controls, and the texts they must show whole.
std::vector<QWidget*> namedControls(QWidget& window) {
  std::vector<QWidget*> out;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window) || w->isWindow() || w->objectName().isEmpty() ||
        w->objectName().startsWith(QLatin1String("qt_")))
      continue;
    // Inside a composite control (a grid's header, a combo's list) the
    // control lays out its own parts.
    bool inside = false;
    for (QWidget* up = w->parentWidget(); up != nullptr && up != &window; up = up->parentWidget())
      if (qobject_cast<QAbstractScrollArea*>(up) || qobject_cast<QComboBox*>(up)) inside = true;
    if (!inside) out.push_back(w);
  }
  return out;
}

QString plain(QString caption) {
  caption.remove(QLatin1Char('&'));
  return caption;
}

// Where the control's text does not fit it, the reason; empty when it does.
QString cutText(QWidget* w) {
  const QFontMetrics fm(w->font());
  if (auto* b = qobject_cast<QPushButton*>(w)) {
    if (b->text().isEmpty()) return {};
    const int need = fm.horizontalAdvance(plain(b->text())) + 6;
    if (need > b->width()) return QStringLiteral("caption needs %1 of %2 pixels").arg(need).arg(b->width());
    if (fm.height() > b->height()) return QStringLiteral("caption higher than the button");
    return {};
  }
  if (qobject_cast<QAbstractButton*>(w) != nullptr) {
    const QSize hint = w->sizeHint();
    if (hint.width() > w->width() + 2) return QStringLiteral("needs %1 of %2 pixels").arg(hint.width()).arg(w->width());
    if (fm.height() > w->height()) return QStringLiteral("text higher than the control");
    return {};
  }
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text().isEmpty() || !l->pixmap().isNull()) return {};
    const QRect room = l->contentsRect();
    if (l->wordWrap()) {
      const int need = l->heightForWidth(l->width());
      if (need > l->height() + 2) return QStringLiteral("wrapped text needs %1 of %2 pixels").arg(need).arg(l->height());
      return {};
    }
    const QSize need = fm.size(0, plain(l->text()));
    if (need.width() > room.width() + 1 || need.height() > room.height() + 2)
      return QStringLiteral("text needs %1 x %2 of %3 x %4 pixels")
          .arg(need.width())
          .arg(need.height())
          .arg(room.width())
          .arg(room.height());
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (fm.height() > e->contentsRect().height()) return QStringLiteral("text higher than the field");
  }
  return {};
}

struct Screen {
  QSize size;
  double zoom;
  bool openedZoomed;  // the window opened at the zoom, or zoomed while open
};

// At 100 % and 150 %, on the two screens of today, every control of the
// window stands inside the window and beside the others, and shows its text
// whole.
TEST_P(EveryWindow, ControlsStandWholeAndApartAtEveryZoom) {
  const WindowCase& c = GetParam();
  for (const Screen screen : {Screen{{1280, 1024}, 1.0, false}, Screen{{1280, 1024}, 1.5, false},
                              Screen{{1920, 1080}, 1.5, false}, Screen{{1280, 1024}, 1.5, true}}) {
    SCOPED_TRACE(QStringLiteral("%1 x %2 at %3 %%4")
                     .arg(screen.size.width())
                     .arg(screen.size.height())
                     .arg(screen.zoom * 100)
                     .arg(screen.openedZoomed ? QStringLiteral(", opened so") : QStringLiteral(", zoomed while open"))
                     .toStdString());
    ui::Zoom::instance().setFactor(screen.openedZoomed ? screen.zoom : 1.0);
    Program p(collection(), screen.size);
    bool ran = withWindow(p, c, [&](QWidget& window) {
      ui::Zoom::instance().setFactor(screen.zoom);
      QApplication::processEvents();
      QWidget* frame = window.isWindow() ? &window : window.parentWidget();
      if (!window.isWindow()) {
        EXPECT_TRUE(p.main->mdiArea()->viewport()->rect().contains(frame->geometry()))
            << "the window's frame " << frame->geometry().width() << " x " << frame->geometry().height()
            << " leaves the work area";
      }
      const std::vector<QWidget*> controls = namedControls(window);
      for (QWidget* w : controls) {
        SCOPED_TRACE(describe(w).toStdString());
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window.rect().contains(inWindow))
            << "at " << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << " x " << inWindow.height()
            << " in a window of " << window.width() << " x " << window.height();
        const QString cut = cutText(w);
        EXPECT_TRUE(cut.isEmpty()) << cut.toStdString();
        for (QWidget* other : controls) {
          if (other <= w || other->parentWidget() != w->parentWidget()) continue;
          // A control raised over the others for a while (a pick list) stands
          // over them on purpose.
          const QRect overlap = w->geometry().intersected(other->geometry());
          EXPECT_TRUE(overlap.width() <= 1 || overlap.height() <= 1)
              << "overlaps " << describe(other).toStdString() << " by " << overlap.width() << " x "
              << overlap.height();
        }
      }
    });
    EXPECT_TRUE(ran) << c.command << " opened no window";
  }
}

// F1 in the window opens the help file at the window's topic, which is
// written, and leaves the window where it was.
TEST_P(EveryWindow, F1OpensItsTopic) {
  const WindowCase& c = GetParam();
  shell::HelpFile file;
  ASSERT_TRUE(file.load(shell::findHelpFile()));
  const int topic = file.topicOf(shell::contextAnchor(c.help));
  ASSERT_GE(topic, 0) << "no topic " << c.help;
  EXPECT_GT(file.plainText(topic).size(), 300) << "a real topic, not a heading";

  Program p(collection());
  bool ran = withWindow(p, c, [&](QWidget& window) {
    EXPECT_EQ(shell::helpContextOf(&window), c.help);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus != nullptr && window.isAncestorOf(focus));
    const QRect before = window.window()->geometry();
    QTest::keyClick(focus, Qt::Key_F1);
    auto* viewer = p.main->findChild<shell::HelpViewer*>(QStringLiteral("helpviewer"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->currentAnchor(), shell::contextAnchor(c.help));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.window()->geometry(), before);
    viewer->close();
  });
  EXPECT_TRUE(ran) << c.command << " opened no window";
}


// Presses that a screen reader and code make on a window's buttons; true when
// the window is still there.
bool pressBehind(QPointer<QWidget> window, const std::vector<const char*>& names) {
  for (const char* name : names) {
    if (!window) return false;
    auto* b = qobject_cast<QAbstractButton*>(child(*window, name));
    if (b == nullptr) continue;
    QAccessible::queryAccessibleInterface(b)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(150);
    if (b) b->click();
    QApplication::processEvents();
  }
  if (window) {
    window->close();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) frame->close();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return !window.isNull() && window->isVisible();
}

// A window that opens a dialog of its own (the report window its view, backup
// its folder dialog) or runs behind one of the program's (the tour): while it
// runs, the window behind neither acts nor goes, and the dialog goes on.
TEST(WindowsThatOpenDialogs, TheWindowBehindNeitherActsNorGoesWhileTheDialogRuns) {
  ui::ScopedMessageBoxDouble boxes;
  Program p(collection());

  {
    SCOPED_TRACE("the view window over the report window");
    p.main->runCommand(QStringLiteral("menu_reports"));
    QPointer<QWidget> reports = childWindow(*p.main, "reports");
    ASSERT_TRUE(reports);
    bool stayed = false, viewRan = false;
    QTimer::singleShot(0, p.main.get(), [&] {
      QWidget* view = QApplication::activeModalWidget();
      viewRan = view != nullptr && view->objectName() == QLatin1String("reportview");
      stayed = pressBehind(reports, {"exitbutton"});
      viewRan = viewRan && QApplication::activeModalWidget() == view;
      if (auto* d = qobject_cast<QDialog*>(view)) d->reject();
    });
    QTest::mouseClick(child(*reports, "Picture2"), Qt::LeftButton);
    EXPECT_TRUE(viewRan);
    EXPECT_TRUE(stayed);
    ASSERT_TRUE(reports);
    reports->close();
  }
  {
    SCOPED_TRACE("the folder dialog over backup");
    bool stayed = false, folderRan = false;
    importer::Backup::setFolderChooser([&](QWidget* parent, const QString& start) {
      // The dialog the collector gets, run the way QFileDialog runs it.
      QFileDialog folders(parent, QStringLiteral("Choose the folder for the backup"), start);
      folders.setFileMode(QFileDialog::Directory);
      folders.setOption(QFileDialog::DontUseNativeDialog);
      QTimer::singleShot(0, &folders, [&] {
        QPointer<QWidget> backup = parent;
        stayed = pressBehind(backup, {"okbutton", "cancelbutton"});
        folderRan = folders.isVisible() && QApplication::activeModalWidget() == &folders;
        folders.reject();
      });
      folders.exec();
      return QString();
    });
    QTimer::singleShot(0, p.main.get(), [&] {
      QWidget* backup = modalWindow("backup");
      ASSERT_NE(backup, nullptr);
      auto* combo = qobject_cast<QComboBox*>(child(*backup, "Combo1"));
      const int choose = combo->findText(importer::Backup::chooseFolderText());
      ASSERT_GE(choose, 0);
      combo->setCurrentIndex(choose);
      Q_EMIT combo->activated(choose);
      if (auto* d = qobject_cast<QDialog*>(backup)) d->reject();
    });
    p.main->runCommand(QStringLiteral("menu_backup"));
    importer::Backup::setFolderChooser({});
    EXPECT_TRUE(folderRan);
    EXPECT_TRUE(stayed);
  }
  {
    SCOPED_TRACE("the tour over a child window");
    p.main->runCommand(QStringLiteral("menu_mm"));
    QPointer<QWidget> marks = childWindow(*p.main, "mm");
    ASSERT_TRUE(marks);
    bool stayed = false, tourRan = false;
    QTimer::singleShot(0, p.main.get(), [&] {
      QWidget* tour = modalWindow("quickform");
      tourRan = tour != nullptr;
      stayed = pressBehind(marks, {"addbutton", "exitbutton"});
      tourRan = tourRan && QApplication::activeModalWidget() == tour;
      if (auto* d = qobject_cast<QDialog*>(tour)) d->reject();
    });
    p.main->runCommand(QStringLiteral("menu_quick"));
    EXPECT_TRUE(tourRan);
    EXPECT_TRUE(stayed);
    ASSERT_TRUE(marks);
    marks->close();
  }
  for (const auto& box : boxes.boxes) ADD_FAILURE() << "a press behind the dialog said " << box.text.toStdString();
  for (const auto& prompt : boxes.prompts)
    ADD_FAILURE() << "a press behind the dialog asked " << prompt.prompt.toStdString();
}

// The coin list opens the variety window beside it: asked again, it brings
// the same one forward, and either can be left first.
TEST(WindowsThatOpenWindows, TheCoinListsVarietyWindowIsOneAndEitherCanGoFirst) {
  ui::ScopedMessageBoxDouble boxes;
  Program p(collection());
  p.main->runCommand(QStringLiteral("menu_coin_list"));
  QPointer<QWidget> list = childWindow(*p.main, "coinlist");
  ASSERT_TRUE(list);
  auto openVarieties = [&] {
    QMetaObject::invokeMethod(list, "callvariety_Click");
    QApplication::processEvents();
  };
  openVarieties();
  QPointer<QWidget> varieties = childWindow(*p.main, "coindesc");
  ASSERT_TRUE(varieties);
  openVarieties();
  int open = 0;
  for (QMdiSubWindow* frame : p.main->mdiArea()->subWindowList())
    if (frame->widget() != nullptr && frame->widget()->objectName() == QLatin1String("coindesc")) ++open;
  EXPECT_EQ(open, 1);
  EXPECT_EQ(p.main->mdiArea()->activeSubWindow()->widget(), varieties.data());

  // The coin list leaves first; the variety window goes on working.
  makeActive(list);
  qobject_cast<QAbstractButton*>(child(*list, "exitbutton"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(list);
  ASSERT_TRUE(varieties);
  makeActive(varieties);
  qobject_cast<QAbstractButton*>(child(*varieties, "exitbutton"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(varieties);
  EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryWindow, ::testing::ValuesIn(windows()), caseName);

}  // namespace
