#include "tables/GradeMaint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

#include "shell/HelpContext.h"
#include "store/DataSet.h"
#include "store/Error.h"
#include "store/GradeTable.h"
#include "store/Lenient.h"
#include "tables/GradeTemplates.h"
#include "tables/ReadTablesAgain.h"
#include "ui/Buttons.h"
#include "ui/CodePage.h"
#include "ui/Convert.h"
#include "ui/MessageBoxes.h"
#include "ui/Modal.h"
#include "ui/Zoom.h"

namespace tables {

namespace {

QString q(std::string_view bytes) { return ui::fromCp1252(bytes); }

constexpr int kRowTwips = 210;
// A description is kept with its code behind a 16-bit length; the prompt
// takes far less than that.
constexpr int kLongestDescription = 250;

QLabel* label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setWordWrap(true);
  return l;
}

QListWidget* list(QWidget* parent, const char* name, const char* role) {
  auto* l = new QListWidget(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setAccessibleName(QString::fromLatin1(role));
  // The window's own scroll bar moves the three lists together.
  l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  l->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  l->setUniformItemSizes(true);
  return l;
}

}  // namespace

GradeMaint::GradeMaint(store::DataSet& ds, QWidget* parent)
    : shell::MaintenanceWindow(ds,
                               {
                                   .formName = "grademaint",
                                   .caption = "Grade Maintenance",
                                   .helpContext = shell::help::kGrades,
                                   .statusLine = "Maintain GRADE list",
                                   .locksMainMenus = false,
                                   .flag = store::Pending::Grade,
                                   .otherFlags = {store::Pending::MintMark, store::Pending::Category,
                                                  store::Pending::Description, store::Pending::Variety,
                                                  store::Pending::Template, store::Pending::Prices,
                                                  store::Pending::CoinGrid},
                                   .question = "Changes have been made to the Grade Table.  Choose OK to exit "
                                               "without saving.",
                               },
                               parent) {
  QLabel* heading = label(this, "Label1", "GRADE DATA BASE        MAINTENANCE");
  heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt; color: #000080;"));
  heading->setWordWrap(false);
  QLabel* intro = label(this, "Label2",
                        "This table contains all the valid grades that are used by the system. Select ADD to add to "
                        "table.  255 grades are maximum.  ");
  QLabel* order = label(this, "Label3",
                        "Grades are displayed in the sequence shown.  First column is relative position.  To "
                        "reposition, enter existing code sequence and then new sequence.  For new grades, first ADD "
                        "grade, SAVE and then resequence.");
  QLabel* change = label(this, "Label4", "To change description, click on the description in the list box.");
  QLabel* seqHead = label(this, "Label5", "Seq");
  QLabel* gradeHead = label(this, "Label7", "Grade");
  QLabel* descHead = label(this, "Label8", "Description");

  List3 = list(this, "List3", "Sequence");
  List1 = list(this, "List1", "Grade");
  List2 = list(this, "List2", "Description");
  List1->setStyleSheet(QStringLiteral("QListWidget { background-color: #000080; color: #ffffff; }"));
  seqHead->setBuddy(List3);
  gradeHead->setBuddy(List1);
  descHead->setBuddy(List2);
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  VScroll1->setAccessibleName(QStringLiteral("Scroll the grades"));
  VScroll1->hide();

  // The three lists select and scroll together, whichever of them moves.
  for (QListWidget* from : {List1, List2, List3}) {
    connect(from, &QListWidget::currentRowChanged, this, [this](int row) {
      if (row >= 0) selectRow(row);
    });
    connect(from->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) { scrollListsTo(top); });
  }
  connect(VScroll1, &QScrollBar::valueChanged, this, &GradeMaint::VScroll1_Change);
  connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
  List2->installEventFilter(this);

  addbutton = ui::namedButton(this, "addbutton", "&ADD");
  savebutton = ui::namedButton(this, "savebutton", "&SAVE");
  reseqbutton = ui::namedButton(this, "reseqbutton", "&RESEQUENCE");
  exitbutton = ui::namedButton(this, "exitbutton", kExitCaption);
  savebutton->setEnabled(false);
  ui::onPress(addbutton, this, &GradeMaint::addbutton_Click);
  ui::onPress(savebutton, this, &GradeMaint::savebutton_Click);
  ui::onPress(reseqbutton, this, &GradeMaint::reseqbutton_Click);
  ui::onPress(exitbutton, this, &GradeMaint::exitbutton_Click);

  Label6 = label(this, "Label6", "");
  Label6->setStyleSheet(QStringLiteral("color: #ff0000; font-weight: bold;"));

  // The lists show 29 rows of 210 twips.
  const int listTop = 1900;
  const int listHeight = ui::pixelsToTwips(ui::twipsToPixels(kRowTwips) * kVisibleRows + 2 * List1->frameWidth());
  ui::setGeometryTwips(heading, 200, 100, 6000, 360);
  ui::setGeometryTwips(intro, 200, 480, 8600, 420);
  ui::setGeometryTwips(order, 200, 900, 8600, 640);
  ui::setGeometryTwips(seqHead, 200, 1640, 500, 240);
  ui::setGeometryTwips(gradeHead, 760, 1640, 900, 240);
  ui::setGeometryTwips(descHead, 1720, 1640, 4000, 240);
  ui::setGeometryTwips(List3, 200, listTop, 500, listHeight);
  ui::setGeometryTwips(List1, 760, listTop, 900, listHeight);
  ui::setGeometryTwips(List2, 1720, listTop, 4300, listHeight);
  ui::setGeometryTwips(VScroll1, 6020, listTop, 255, listHeight);
  ui::setGeometryTwips(addbutton, 6700, listTop, 1700, 420);
  ui::setGeometryTwips(savebutton, 6700, listTop + 560, 1700, 420);
  ui::setGeometryTwips(reseqbutton, 6700, listTop + 1120, 1700, 420);
  ui::setGeometryTwips(exitbutton, 6700, listTop + 1680, 1700, 420);
  ui::setGeometryTwips(Label6, 6500, listTop + 2400, 2300, 900);
  ui::setGeometryTwips(change, 200, listTop + listHeight + 80, 8600, 260);
  resize(ui::twipsToPixels(9000), ui::twipsToPixels(listTop + listHeight + 500));

  setTabOrder(addbutton, savebutton);
  setTabOrder(savebutton, reseqbutton);
  setTabOrder(reseqbutton, exitbutton);
  setTabOrder(exitbutton, List3);
  setTabOrder(List3, List1);
  setTabOrder(List1, List2);

  setExitButton(exitbutton);
  setMessageArea(Label6);
  // Rows of 210 twips at every zoom, so that the three lists stay in line.
  connect(&ui::Zoom::instance(), &ui::Zoom::changed, this, [this] {
    const QSize row(0, ui::twipsToPixels(kRowTwips));
    for (QListWidget* l : {List1, List2, List3})
      for (int r = 0; r < l->count(); ++r) l->item(r)->setSizeHint(row);
  });
  Form_Load();
}

void GradeMaint::Form_Load() {
  conventionsOnLoad();
  pending() = 0;
  newGrade_.reset();
  fillLists();
  hideMessage();
  addbutton->setFocus();
}

void GradeMaint::fillLists() {
  // Filling selects rows; that is the window's own doing, not a click.
  filling_ = true;
  List1->clear();
  List2->clear();
  List3->clear();
  std::vector<store::Grade> shown = dataSet().grades;
  const int G = static_cast<int>(shown.size());
  if (pending() == 2 && newGrade_) shown.push_back(*newGrade_);
  const int n = static_cast<int>(shown.size());
  const QSize row(0, ui::twipsToPixels(kRowTwips));
  for (int i = 0; i < n; ++i) {
    const store::Grade& g = shown[static_cast<std::size_t>(i)];
    char place[16];
    std::snprintf(place, sizeof place, "%02d", i + 1);
    for (auto [l, text] : {std::pair{List1, q(store::fixedText(g.abbreviation, 5))}, std::pair{List2, q(g.description)},
                           std::pair{List3, QString::fromLatin1(place)}}) {
      auto* item = new QListWidgetItem(text, l);
      item->setSizeHint(row);
    }
  }
  if (G >= store::kMostGrades) addbutton->setEnabled(false);
  reseqbutton->setEnabled(n > 1);
  VScroll1->setMinimum(0);
  VScroll1->setValue(0);
  if (n > kVisibleRows) {
    VScroll1->setMaximum(n - kVisibleRows);
    VScroll1->setPageStep(kVisibleRows);
    VScroll1->show();
  } else {
    VScroll1->setMaximum(0);
    VScroll1->hide();
  }
  if (n > 0) selectRow(0);
  filling_ = false;
}

void GradeMaint::selectRow(int row) {
  for (QListWidget* l : {List1, List2, List3})
    if (row < l->count() && l->currentRow() != row) l->setCurrentRow(row);
}

void GradeMaint::scrollListsTo(int top) {
  for (QListWidget* l : {List1, List2, List3})
    if (l->verticalScrollBar()->value() != top) l->verticalScrollBar()->setValue(top);
  if (VScroll1->value() != top && top <= VScroll1->maximum()) VScroll1->setValue(top);
}

void GradeMaint::VScroll1_Change(int value) { scrollListsTo(value); }

bool GradeMaint::eventFilter(QObject* watched, QEvent* event) {
  // From the keyboard, Enter or Space on a description changes it as a click does.
  if (watched == List2 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::NoModifier &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
      List2_Click();
      return true;
    }
  }
  return shell::MaintenanceWindow::eventFilter(watched, event);
}

QString GradeMaint::askUntil(const QString& prompt, const std::function<QString(const QString&)>& refusal) {
  QString answer;
  for (;;) {
    answer = ui::MessageBoxes::prompt(prompt, QString(), answer);
    if (answer.isEmpty()) return answer;
    const QString why = refusal(answer);
    if (why.isEmpty()) return answer;
    showError(why, nullptr);
  }
}

namespace {

QString descriptionRefusal(const QString& answer) {
  if (answer.size() > kLongestDescription) return QStringLiteral("Grade Description is max of 250 positions.");
  return ui::codePageRefusal(QStringLiteral("Grade Description"), answer);
}

}  // namespace

void GradeMaint::addbutton_Click() {
  if (!checkOtherWindows()) return;
  store::DataSet& ds = dataSet();
  if (static_cast<int>(ds.grades.size()) >= store::kMostGrades || pending() == 2) return;
  const std::optional<std::int16_t> number = store::newGradeNumber(ds.grades);
  if (!number) {
    showError(QStringLiteral("No grade number is left for a new grade."), nullptr);
    return;
  }
  const QString code = askUntil(QStringLiteral("Enter new grade category.  Must be 5 positions."), [](const QString& a) {
    if (a.size() > 5) return QStringLiteral("Grade is max of 5 positions.");
    return ui::codePageRefusal(QStringLiteral("Grade"), a);
  });
  if (code.isEmpty()) return;
  hideMessage();
  const QString description = askUntil(QStringLiteral("Enter Grade Description."), descriptionRefusal);
  if (description.isEmpty()) return;
  hideMessage();

  addbutton->setEnabled(false);
  savebutton->setEnabled(true);
  showCancelCaption();
  newGrade_ = store::Grade{*number, store::gradeCode(ui::toCp1252(code)), ui::toCp1252(description)};
  pending() = 2;
  fillLists();
  savebutton->setFocus();
  reseqbutton->setEnabled(false);
}

void GradeMaint::List2_Click() {
  // Not while a new grade waits for SAVE: its row is not in the table yet.
  if (filling_ || pending() == 2) return;
  const int row = List2->currentRow();
  store::DataSet& ds = dataSet();
  if (row < 0 || row >= static_cast<int>(ds.grades.size())) return;
  // The description is saved with the mint marks and varieties, whose windows
  // must not hold changes of their own meanwhile.
  if (!checkOtherWindows()) return;
  for (QPushButton* b : {addbutton, savebutton, reseqbutton, exitbutton}) b->setEnabled(false);
  const bool wasSavable = pending() != 0;
  const QString description = askUntil(QStringLiteral("Enter new Grade Description."), descriptionRefusal);
  hideMessage();
  if (description.isEmpty()) {
    addbutton->setEnabled(static_cast<int>(ds.grades.size()) < store::kMostGrades);
    savebutton->setEnabled(wasSavable);
    reseqbutton->setEnabled(ds.grades.size() > 1);
    exitbutton->setEnabled(true);
    return;
  }
  addbutton->setEnabled(static_cast<int>(ds.grades.size()) < store::kMostGrades);
  savebutton->setEnabled(true);
  exitbutton->setEnabled(true);
  showCancelCaption();
  ds.grades[static_cast<std::size_t>(row)].description = ui::toCp1252(description);
  pending() = 1;
  fillLists();
  selectRow(row);
  savebutton->setFocus();
  reseqbutton->setEnabled(ds.grades.size() > 1);
}

void GradeMaint::reseqbutton_Click() {
  if (!checkOtherWindows()) return;
  store::DataSet& ds = dataSet();
  if (pending() == 2) return;
  const int G = static_cast<int>(ds.grades.size());
  auto place = [](const QString& a) { return static_cast<int>(store::lenientNumber(ui::toCp1252(a))); };

  const QString from = askUntil(
      QStringLiteral("Enter position of grade to be moved.  This is number in sequence column to the left of the "
                     "grade."),
      [&](const QString& a) {
        if (a.size() > 3) return QStringLiteral("Invalid sequence no.");
        const int F = place(a);
        if (F < 1 || F > G) return QStringLiteral("Sequence out of range.");
        return QString();
      });
  hideMessage();
  if (from.isEmpty()) return;
  const int F = place(from);
  selectRow(F - 1);

  const QString to = askUntil(
      QStringLiteral("Enter new sequence number.  This is number in sequence column for moved grade to follow."),
      [&](const QString& a) {
        if (a.size() > 3) return QStringLiteral("Invalid sequence no.");
        const int T = place(a);
        if (T < 0 || T > G || T == F) return QStringLiteral("Sequence out of range.");
        return QString();
      });
  hideMessage();
  if (to.isEmpty()) return;
  const int T = place(to);

  store::moveGrade(ds.grades, F, T);
  // Template columns name their grades by place in the table.
  try {
    ds.LoadGradeTemplate();
  } catch (const store::StoreError&) {
    // The template is read again when its window or the grid shows it.
  }
  pending() = 1;
  savebutton->setEnabled(true);
  savebutton->setFocus();
  fillLists();
  selectRow(T > F ? T - 1 : T);
  reseqbutton->setFocus();
  showCancelCaption();
}

void GradeMaint::savebutton_Click() {
  store::DataSet& ds = dataSet();
  {
    Hourglass busy;
    try {
      store::saveGradeTable(ds, pending() == 2 ? newGrade_ : std::nullopt);
    } catch (const store::StoreError& e) {
      ui::setPointer(ui::Pointer::Default);
      ui::MessageBoxes::stop(
          QStringLiteral("An error was encountered trying to save the grade table:\r\r\rError was ") +
          q(e.text()));
      return;
    }
  }
  newGrade_.reset();
  showExitCaption();
  savebutton->setEnabled(false);
  addbutton->setEnabled(static_cast<int>(ds.grades.size()) < store::kMostGrades);
  addbutton->setFocus();
  pending() = 0;
  fillLists();
  if (!ds.categories.empty()) runTemplateSave();
}

void GradeMaint::runTemplateSave() {
  // The template window writes the templates; it lists them in the grade
  // table's order, so they follow the new order. An open one is rebuilt on
  // the new table (it holds no change of its own: a changed template would
  // have kept this window from changing grades) and saves; otherwise one is
  // opened for the purpose and closed again.
  QPointer<GradeTemplates> open;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* t = qobject_cast<GradeTemplates*>(w); t != nullptr && !t->isUnloaded()) open = t;
  if (open) {
    open->rewriteInGradeOrder();
  } else {
    GradeTemplates once(dataSet());
    once.rewriteInGradeOrder();
    once.close();
  }
  setStatusLine(statusLine());
}

void GradeMaint::exitbutton_Click() {
  if (exitIsCancel()) {
    addbutton->setEnabled(true);
    showExitCaption();
    savebutton->setEnabled(false);
    // A new grade lives only in this window; a changed description or order
    // is in the table, which the file puts right.
    if (pending() == 1) readTablesAgain(dataSet(), true);
    newGrade_.reset();
    pending() = 0;
    fillLists();
    hideMessage();
    return;
  }
  exitWindow();
}

void GradeMaint::discardChanges() {
  if (pending() == 1) readTablesAgain(dataSet(), true);
  newGrade_.reset();
}

}  // namespace tables
