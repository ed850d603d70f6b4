#include "tables/Varieties.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "shell/HelpContext.h"
#include "store/DataSet.h"
#include "store/Error.h"
#include "tables/ReadTablesAgain.h"
#include "tables/TableText.h"
#include "ui/Accessibility.h"
#include "ui/Buttons.h"
#include "ui/Convert.h"
#include "ui/MessageBoxes.h"
#include "ui/Modal.h"

namespace tables {

namespace {

// The variety window's selection, read by the coin list window.
int gSharedSelection = -1;

void place(QWidget* w, int left, int top, int width, int height) { ui::setGeometryTwips(w, left, top, width, height); }

QLabel* label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setWordWrap(true);
  return l;
}

}  // namespace

std::string storedVariety(std::string text) {
  if (text.size() < 2) text.resize(2, ' ');
  return text;
}

int Varieties::sharedSelection() { return gSharedSelection; }

Varieties::Varieties(store::DataSet& ds, QWidget* parent)
    : shell::MaintenanceWindow(ds,
                               {
                                   .formName = "coindesc",
                                   .caption = "Coin Varieties Table",
                                   .helpContext = shell::help::kVarieties,
                                   .statusLine = "Maintain Variety Description list",
                                   .locksMainMenus = false,
                                   .flag = store::Pending::Variety,
                                   .otherFlags = {store::Pending::Grade, store::Pending::Category,
                                                  store::Pending::Description, store::Pending::MintMark,
                                                  store::Pending::Template, store::Pending::Prices,
                                                  store::Pending::CoinGrid},
                                   .question = "Changes have been made to the Coin Description Table.  Choose OK to "
                                               "exit without saving.",
                               },
                               parent) {
  QLabel* intro = label(this, "Label2",
                        "These descriptions are to further identify different varieties that exist among coins of the "
                        "same date and mint mark.");
  QLabel* how = label(this, "Label3",
                      "To ADD new variety, select the ADD button.  To change currently item description, use CHANGE "
                      "button.");
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setAccessibleName(QStringLiteral("Varieties"));
  // Four columns, filled from the top down.
  List1->setFlow(QListView::TopToBottom);
  List1->setWrapping(true);
  List1->setResizeMode(QListView::Adjust);
  List1->setUniformItemSizes(true);
  connect(List1, &QListWidget::currentRowChanged, this, &Varieties::List1_Click);
  QLabel* current = label(this, "Label5", "Current item:");
  Label4 = label(this, "Label4", "");
  Label4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  ui::showsValue(Label4, QStringLiteral("Selected variety"));
  current->setBuddy(List1);
  QLabel* click = label(this, "Label6", "Click on variety to view entire descripton");

  addbutton = ui::namedButton(this, "addbutton", "&ADD");
  savebutton = ui::namedButton(this, "savebutton", "&SAVE");
  changebutton = ui::namedButton(this, "changebutton", "CHAN&GE");
  exitbutton = ui::namedButton(this, "exitbutton", kExitCaption);
  savebutton->setEnabled(false);
  ui::onPress(addbutton, this, &Varieties::addbutton_Click);
  ui::onPress(savebutton, this, &Varieties::savebutton_Click);
  ui::onPress(changebutton, this, &Varieties::changebutton_Click);
  ui::onPress(exitbutton, this, &Varieties::exitbutton_Click);
  Label1 = label(this, "Label1", "");
  Label1->setStyleSheet(QStringLiteral("color: #d00000; font-weight: bold;"));

  place(intro, 150, 100, 9000, 480);
  place(List1, 150, 650, 9000, 2700);
  place(current, 150, 3450, 1400, 280);
  place(Label4, 1600, 3420, 4200, 330);
  place(click, 5950, 3380, 3200, 480);
  place(addbutton, 150, 3900, 1350, 420);
  place(savebutton, 1650, 3900, 1350, 420);
  place(changebutton, 3150, 3900, 1350, 420);
  place(exitbutton, 4650, 3900, 1350, 420);
  place(how, 150, 4450, 9000, 480);
  place(Label1, 150, 4950, 9000, 300);
  resize(ui::twipsToPixels(9300), ui::twipsToPixels(5400));
  setExitButton(exitbutton);
  setMessageArea(Label1);
  Form_Load();
}

void Varieties::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int rowPx = List1->fontMetrics().height() + 4;
  List1->setGridSize(QSize(std::max(40, (List1->viewport()->width() - 4) / 4), rowPx));
}

void Varieties::Form_Load() {
  hideMessage();
  restoreRow_ = -1;
  conventionsOnLoad();
  pending() = 0;
  gSharedSelection = -1;
  fillList();
  Label4->clear();
  addbutton->setFocus();
}

int Varieties::tableIndexOf(const std::string& text) const {
  const std::string wanted = store::trimRight(text);
  const auto& v = dataSet().varieties;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (store::trimRight(v[i]) == wanted) return static_cast<int>(i);
  return -1;
}

void Varieties::fillList() {
  Hourglass busy;
  List1->blockSignals(true);
  List1->clear();
  std::vector<std::string> texts = dataSet().varieties;
  if (pending() == 2 && newVariety_) texts.push_back(*newVariety_);
  // Sorted as a reader looks names up: letters alike in either case.
  std::vector<QString> shown;
  for (const std::string& t : texts) shown.push_back(q(t));
  std::stable_sort(shown.begin(), shown.end(), [](const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  for (const QString& s : shown) List1->addItem(s);
  List1->blockSignals(false);
  if (texts.empty()) return;
  auto rowOf = [this](const std::string& text) {
    const QString wanted = q(store::trimRight(text));
    for (int r = 0; r < List1->count(); ++r)
      if (q(store::trimRight(bytes(List1->item(r)->text()))) == wanted) return r;
    return -1;
  };
  if (pending() == 2 && newVariety_) List1->setCurrentRow(rowOf(*newVariety_));
  if (restoreRow_ >= 0) List1->setCurrentRow(std::min(restoreRow_, List1->count() - 1));
  if (restoreText_) {
    List1->setCurrentRow(rowOf(*restoreText_));
    restoreText_.reset();
  }
}

void Varieties::List1_Click() {
  QListWidgetItem* item = List1->currentItem();
  if (item == nullptr) return;
  Label4->setText(item->text());
  const int index = tableIndexOf(bytes(item->text()));
  if (index >= 0) gSharedSelection = index;
}

QString Varieties::askVariety(const QString& prompt, const QString& defaultText) {
  QString answer = defaultText;
  for (;;) {
    answer = ui::MessageBoxes::prompt(prompt, QString(), answer);
    if (answer.isEmpty()) return {};
    QString refusal = ui::codePageRefusal(QStringLiteral("Variety"), answer);
    if (refusal.isEmpty() && answer.size() > kLongest) refusal = QStringLiteral("Variety is max of 25 positions.");
    if (refusal.isEmpty() && tableIndexOf(bytes(answer)) >= 0) refusal = QStringLiteral("Duplicate Variety");
    if (refusal.isEmpty()) return answer;
    showError(refusal, nullptr);
  }
}

void Varieties::addbutton_Click() {
  hideMessage();
  if (!checkOtherWindows()) return;
  const QString answer = askVariety(QStringLiteral("Enter new Variety."), {});
  hideMessage();
  if (answer.isEmpty()) return;
  Hourglass busy;
  addbutton->setEnabled(false);
  changebutton->setEnabled(false);
  savebutton->setEnabled(true);
  showCancelCaption();
  newVariety_ = storedVariety(bytes(answer));
  pending() = 2;
  restoreRow_ = -1;
  fillList();
  savebutton->setFocus();
}

void Varieties::savebutton_Click() {
  Hourglass busy;
  store::DataSet& ds = dataSet();
  restoreRow_ = List1->currentRow();
  const bool adding = pending() == 2 && newVariety_;
  if (adding) ds.varieties.push_back(*newVariety_);
  try {
    ds.SaveSmallTables();
    ds.LoadSmallTables();
  } catch (const store::StoreError& e) {
    if (adding) ds.varieties.pop_back();
    restoreRow_ = -1;
    ui::MessageBoxes::stop(QStringLiteral("An error was encountered trying to save the tables file:\r\r\rError was ") +
                           q(e.text()));
    return;
  }
  showExitCaption();
  savebutton->setEnabled(false);
  changebutton->setEnabled(true);
  addbutton->setEnabled(true);
  addbutton->setFocus();
  newVariety_.reset();
  pending() = 0;
  fillList();
  restoreRow_ = -1;
  showMessage(QStringLiteral("Variety added."));
}

void Varieties::changebutton_Click() {
  hideMessage();
  if (!checkOtherWindows()) return;
  QListWidgetItem* item = List1->currentItem();
  if (item == nullptr) return;
  const std::string old = store::trimRight(bytes(item->text()));
  const QString answer = askVariety(
      QStringLiteral("Enter New Variety Description.\r\rThis will change variety for all coins using this variety."),
      q(old));
  hideMessage();
  if (answer.isEmpty()) return;
  Hourglass busy;
  store::DataSet& ds = dataSet();
  const std::string changed = storedVariety(bytes(answer));
  for (std::string& v : ds.varieties)
    if (store::trimRight(v) == old) v = changed;
  restoreText_ = changed;
  try {
    ds.SaveSmallTables();
    ds.LoadSmallTables();
  } catch (const store::StoreError& e) {
    restoreText_.reset();
    readTablesAgain(dataSet());
    fillList();
    ui::MessageBoxes::stop(QStringLiteral("An error was encountered trying to save the tables file:\r\r\rError was ") +
                           q(e.text()));
    return;
  }
  addbutton->setEnabled(true);
  savebutton->setEnabled(false);
  showExitCaption();
  pending() = 0;
  fillList();
  showMessage(QStringLiteral("Variety changed."));
  addbutton->setFocus();
}

void Varieties::exitbutton_Click() {
  if (exitIsCancel()) {
    addbutton->setEnabled(true);
    changebutton->setEnabled(true);
    showExitCaption();
    savebutton->setEnabled(false);
    if (pending() == 1) readTablesAgain(dataSet());
    newVariety_.reset();
    pending() = 0;
    fillList();
    return;
  }
  exitWindow();
}

void Varieties::discardChanges() {
  if (pending() == 1) readTablesAgain(dataSet());
  newVariety_.reset();
}

}  // namespace tables
