#include "tables/MintMarks.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include "shell/HelpContext.h"
#include "store/DataSet.h"
#include "store/Error.h"
#include "tables/ReadTablesAgain.h"
#include "tables/TableText.h"
#include "ui/Buttons.h"
#include "ui/Convert.h"
#include "ui/MessageBoxes.h"
#include "ui/Modal.h"

namespace tables {

namespace {

void place(QWidget* w, int left, int top, int width, int height) { ui::setGeometryTwips(w, left, top, width, height); }

QLabel* label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setWordWrap(true);
  return l;
}

}  // namespace

std::string mintMarkCode(const std::string& typed) {
  std::string code = typed.substr(0, 2);
  for (char& c : code) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') c = static_cast<char>(u - 32);
    // The accented small letters of Windows-1252 and their capitals.
    else if (u >= 0xE0 && u <= 0xFE && u != 0xF7) c = static_cast<char>(u - 32);
    else if (u == 0x9A || u == 0x9C || u == 0x9E) c = static_cast<char>(u - 16);
    else if (u == 0xFF) c = static_cast<char>(0x9F);
  }
  code.resize(2, ' ');
  return code;
}

MintMarks::MintMarks(store::DataSet& ds, QWidget* parent)
    : shell::MaintenanceWindow(ds,
                               {
                                   .formName = "mm",
                                   .caption = "Mint Mark Maintenance",
                                   .helpContext = shell::help::kMintMarks,
                                   .statusLine = "Maintain Mint Mark list",
                                   .locksMainMenus = false,
                                   .flag = store::Pending::MintMark,
                                   .otherFlags = {store::Pending::Grade, store::Pending::Category,
                                                  store::Pending::Description, store::Pending::Variety,
                                                  store::Pending::Template, store::Pending::Prices,
                                                  store::Pending::CoinGrid},
                                   .question = "Changes have been made to the Mint Mark Table.  Choose OK to exit "
                                               "without saving.",
                               },
                               parent) {
  QLabel* intro = label(this, "Label2", "Select ADD to add a new mint mark.  Use CHANGE to change a description.");
  QLabel* hint = label(this, "Label3", "To change a description, first select it in the list to the left.");
  QLabel* codes = label(this, "Label5", "Code");
  QLabel* descriptions = label(this, "Label6", "Description");

  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setAccessibleName(QStringLiteral("Mint mark codes"));
  List2 = new QListWidget(this);
  List2->setObjectName(QStringLiteral("List2"));
  List2->setAccessibleName(QStringLiteral("Mint mark descriptions"));
  codes->setBuddy(List1);
  descriptions->setBuddy(List2);
  // The two lists select and scroll together.
  connect(List1, &QListWidget::currentRowChanged, List2, [this](int r) {
    if (List2->currentRow() != r) List2->setCurrentRow(r);
  });
  connect(List2, &QListWidget::currentRowChanged, List1, [this](int r) {
    if (List1->currentRow() != r) List1->setCurrentRow(r);
  });
  connect(List1->verticalScrollBar(), &QScrollBar::valueChanged, List2->verticalScrollBar(), &QScrollBar::setValue);
  connect(List2->verticalScrollBar(), &QScrollBar::valueChanged, List1->verticalScrollBar(), &QScrollBar::setValue);

  addbutton = ui::namedButton(this, "addbutton", "&ADD");
  chgbutton = ui::namedButton(this, "chgbutton", "CHAN&GE");
  savebutton = ui::namedButton(this, "savebutton", "&SAVE");
  exitbutton = ui::namedButton(this, "exitbutton", kExitCaption);
  chgbutton->setEnabled(false);
  savebutton->setEnabled(false);
  ui::onPress(addbutton, this, &MintMarks::addbutton_Click);
  ui::onPress(chgbutton, this, &MintMarks::chgbutton_Click);
  ui::onPress(savebutton, this, &MintMarks::savebutton_Click);
  ui::onPress(exitbutton, this, &MintMarks::exitbutton_Click);

  Label1 = label(this, "Label1", "");
  Label1->setStyleSheet(QStringLiteral("color: #d00000; font-weight: bold;"));

  place(intro, 150, 100, 5700, 480);
  place(codes, 150, 650, 700, 260);
  place(descriptions, 950, 650, 3000, 260);
  place(List1, 150, 920, 700, 2800);
  place(List2, 950, 920, 3300, 2800);
  place(addbutton, 4500, 920, 1350, 420);
  place(chgbutton, 4500, 1440, 1350, 420);
  place(savebutton, 4500, 1960, 1350, 420);
  place(exitbutton, 4500, 2480, 1350, 420);
  place(hint, 150, 3800, 5700, 480);
  place(Label1, 150, 4300, 5700, 300);
  resize(ui::twipsToPixels(6050), ui::twipsToPixels(4750));
  setExitButton(exitbutton);
  setMessageArea(Label1);
  Form_Load();
}

void MintMarks::Form_Load() {
  conventionsOnLoad();
  pending() = 0;
  fillLists();
  addbutton->setFocus();
}

void MintMarks::fillLists() {
  List1->clear();
  List2->clear();
  std::vector<store::MintMark> marks = dataSet().mintMarks;
  const auto M = static_cast<int>(marks.size());
  if (pending() == 2 && newMark_) marks.push_back(*newMark_);
  if (marks.empty()) return;
  for (const store::MintMark& m : marks) {
    List1->addItem(q(store::fixedText(m.code, 2)));
    List2->addItem(q(m.description));
  }
  if (M >= kMostMarks) addbutton->setEnabled(false);
  if (M > 0) chgbutton->setEnabled(true);
  List1->setCurrentRow(0);
}

QString MintMarks::askUntil(const QString& prompt, QString answer,
                            const std::function<QString(const QString&)>& refusal) {
  for (;;) {
    answer = ui::MessageBoxes::prompt(prompt, QString(), answer);
    if (answer.isEmpty()) break;
    const QString why = refusal(answer);
    if (why.isEmpty()) break;
    showError(why, nullptr);
  }
  hideMessage();
  return answer;
}

void MintMarks::addbutton_Click() {
  if (!checkOtherWindows()) return;
  const QString code = askUntil(QStringLiteral("Enter new Mint Mark code.  Must be 1 or 2."), {}, [](const QString& a) {
    if (a.size() > 2) return QStringLiteral("Mint Mark is max of 2 positions.");
    return ui::codePageRefusal(QStringLiteral("Mint Mark code"), a);
  });
  if (code.isEmpty()) return;
  const QString description = askUntil(QStringLiteral("Enter Mint Mark Description."), {}, [](const QString& a) {
    return ui::codePageRefusal(QStringLiteral("Mint Mark Description"), a);
  });
  if (description.isEmpty()) return;
  addbutton->setEnabled(false);
  savebutton->setEnabled(true);
  showCancelCaption();
  newMark_ = store::MintMark{mintMarkCode(bytes(code)), bytes(description)};
  pending() = 2;
  fillLists();
  savebutton->setFocus();
}

void MintMarks::chgbutton_Click() {
  if (!checkOtherWindows()) return;
  if (pending() == 2) return;
  const int row = List1->currentRow();
  auto& marks = dataSet().mintMarks;
  if (row < 0 || row >= static_cast<int>(marks.size())) return;
  const QString description =
      askUntil(QStringLiteral("Enter Mint Mark Description."), q(marks[static_cast<std::size_t>(row)].description),
               [](const QString& a) { return ui::codePageRefusal(QStringLiteral("Mint Mark Description"), a); });
  if (description.isEmpty()) return;
  savebutton->setEnabled(true);
  showCancelCaption();
  marks[static_cast<std::size_t>(row)].description = bytes(description);
  pending() = 1;
  fillLists();
  List1->setCurrentRow(row);
  savebutton->setFocus();
}

void MintMarks::savebutton_Click() {
  Hourglass busy;
  store::DataSet& ds = dataSet();
  const bool adding = pending() == 2 && newMark_;
  if (adding) ds.mintMarks.push_back(*newMark_);
  try {
    ds.SaveSmallTables();
    ds.LoadSmallTables();
  } catch (const store::StoreError& e) {
    if (adding) ds.mintMarks.pop_back();
    ui::MessageBoxes::stop(QStringLiteral("An error was encountered trying to save the tables file:\r\r\rError was ") +
                           q(e.text()));
    return;
  }
  newMark_.reset();
  showExitCaption();
  savebutton->setEnabled(false);
  addbutton->setEnabled(true);
  pending() = 0;
  fillLists();
  addbutton->setFocus();
}

void MintMarks::exitbutton_Click() {
  if (exitIsCancel()) {
    addbutton->setEnabled(true);
    showExitCaption();
    savebutton->setEnabled(false);
    if (pending() == 1) readTablesAgain(dataSet());
    newMark_.reset();
    pending() = 0;
    fillLists();
    return;
  }
  exitWindow();
}

void MintMarks::discardChanges() {
  if (pending() == 1) readTablesAgain(dataSet());
  newMark_.reset();
}

}  // namespace tables
