// The category window's controls and where they stand, and the boxes that
// act as buttons for the description texts.

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "tables/CategoryMaint.h"
#include "tables/CategoryMaintParts.h"
#include "ui/Accessibility.h"
#include "ui/Buttons.h"
#include "ui/Convert.h"
#include "ui/Modal.h"

namespace tables {

using namespace categorywindow;

// --- the text buttons -------------------------------------------------------------------

TextButton::TextButton(const QString& caption, QWidget* parent) : QLineEdit(caption, parent) {
  setReadOnly(true);
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(caption);
  setAccessibleDescription(QStringLiteral("Opens the text in the editor"));
  setActiveLook(false);
}

void TextButton::setActiveLook(bool active) {
  setColours(this, active ? QColor(0, 0, 0x80) : QColor(Qt::white), active ? QColor(Qt::white) : QColor(Qt::black));
}

void TextButton::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // A click or Tab chooses the text; the focus coming back after a message
  // box or from another window does not.
  switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: Q_EMIT chosen(); break;
    default: break;
  }
}

QLabel* CategoryMaint::fixedText(const char* name, const char* text) {
  auto* l = new QLabel(QString::fromLatin1(text), this);
  l->setObjectName(QString::fromLatin1(name));
  l->setWordWrap(true);
  return l;
}

void CategoryMaint::buildControls() {
  instruction_ = fixedText(
      "Label1",
      "Change existing category descriptions and use CHANGE to update.  Select different category by clicking on "
      "list.  Select NEW to add new category.   Changing any category descriptions does not affect the coins in "
      "that category.");
  textInstruction_ =
      fixedText("Label2", "Click on Grading, History, or Type Notes to change the text for the selected category.");
  resInstruction_ = fixedText("Label3",
                              "Select resequence to move category postions.  Enter sequence of category to be moved "
                              "followed by sequence of category to follow.  You must SAVE after each change.");
  // The blanks between the two sentences put the second on a line of its own.
  note_ = fixedText("Label4",
                    "NOTE:  Most changes on this panel will cause inventory file and indexes to be reloaded.\n"
                    "Also, some text changes may take a few moments to process.");
  QFont bold = note_->font();
  bold.setBold(true);
  note_->setFont(bold);

  auto field = [this](const char* name, const char* caption) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    auto* l = new QLabel(QString::fromLatin1(caption), this);
    l->setBuddy(e);
    e->setAccessibleName(QString::fromLatin1(caption).remove(QLatin1Char(':')).remove(QLatin1Char('&')));
    fieldLabels_.push_back(l);
    return e;
  };
  mcategory = field("mcategory", "Category:");
  mcat_years = field("mcat_years", "Category Years:");
  mtype = field("mtype", "Type:");
  mtype_years = field("mtype_years", "Type Years:");
  default_price = field("default_price", "Default Value:");
  default_price->setAlignment(Qt::AlignRight);
  countrybox = new QComboBox(this);
  countrybox->setObjectName(QStringLiteral("countrybox"));
  auto* countryLabel = new QLabel(QStringLiteral("Country:"), this);
  countryLabel->setBuddy(countrybox);
  countrybox->setAccessibleName(QStringLiteral("Country"));
  fieldLabels_.push_back(countryLabel);
  includebox = new QCheckBox(QStringLiteral("Include this type"), this);
  includebox->setObjectName(QStringLiteral("includebox"));
  ui::onPress(includebox, this, &CategoryMaint::includebox_Click);

  // The picture names take part in the checks and are stored, but not shown.
  picture_obv = new QLineEdit(this);
  picture_obv->setObjectName(QStringLiteral("picture_obv"));
  picture_rev = new QLineEdit(this);
  picture_rev->setObjectName(QStringLiteral("picture_rev"));
  pictureLabels_[0] = new QLabel(QStringLiteral("Picture Obverse:"), this);
  pictureLabels_[1] = new QLabel(QStringLiteral("Reverse:"), this);
  picture_obv->setAccessibleName(QStringLiteral("Picture Obverse"));
  picture_rev->setAccessibleName(QStringLiteral("Reverse"));
  for (QWidget* w : {static_cast<QWidget*>(picture_obv), static_cast<QWidget*>(picture_rev),
                     static_cast<QWidget*>(pictureLabels_[0]), static_cast<QWidget*>(pictureLabels_[1])})
    w->hide();

  auto list = [this](const char* name, const char* accessible) {
    auto* l = new QListWidget(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setAccessibleName(QString::fromLatin1(accessible));
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    l->setUniformItemSizes(true);
    setColours(l, QColor(0, 0, 0x80), Qt::white);
    return l;
  };
  List1 = list("List1", "Major Category");
  List2 = list("List2", "Sub-Category");
  majorHeading_ = fixedText("majorheading", "Major Category");
  typeHeading_ = fixedText("typeheading", "Sub-Category");
  for (QLabel* h : {majorHeading_, typeHeading_}) {
    QFont f = h->font();
    f.setBold(true);
    h->setFont(f);
  }
  connect(List1, &QListWidget::currentRowChanged, this, [this] {
    if (!syncing_) List1_Click();
  });
  connect(List2, &QListWidget::currentRowChanged, this, [this] {
    if (!syncing_) List2_Click();
  });
  // A wheel or a cursor key that scrolls one list scrolls both, through the bar.
  for (QListWidget* l : {List1, List2})
    connect(l->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
      if (!syncing_ && VScroll1->value() != v) VScroll1->setValue(v);
    });

  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  VScroll1->setAccessibleName(QStringLiteral("Scroll both lists"));
  connect(VScroll1, &QScrollBar::valueChanged, this, &CategoryMaint::VScroll1_Change);

  Picture1 = new QFrame(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  setColours(Picture1, QColor(0, 0xFF, 0xFF), Qt::black);
  seqHeading_ = fixedText("seqheading", "Seq");
  for (int k = 0; k < kVisibleRows; ++k) {
    auto* b = new QLineEdit(Picture1);
    b->setObjectName(QStringLiteral("seq%1").arg(k));
    b->setFrame(false);
    b->setEnabled(false);
    b->setAlignment(Qt::AlignCenter);
    ui::showsValue(b, QStringLiteral("Sequence number"));
    setColours(b, QColor(0, 0xFF, 0xFF), Qt::black);
    seq[k] = b;
  }

  newbutton = ui::namedButton(this, "newbutton", "&NEW");
  addbutton = ui::namedButton(this, "addbutton", "&ADD");
  changebutton = ui::namedButton(this, "changebutton", "CHAN&GE");
  resbutton = ui::namedButton(this, "resbutton", "&RESEQUENCE");
  savefilebutton = ui::namedButton(this, "savefilebutton", "&SAVE FILE");
  exitbutton = ui::namedButton(this, "exitbutton", kExitCaption);
  savefilebutton->hide();
  ui::onPress(newbutton, this, &CategoryMaint::newbutton_Click);
  ui::onPress(addbutton, this, &CategoryMaint::addbutton_Click);
  ui::onPress(changebutton, this, &CategoryMaint::changebutton_Click);
  ui::onPress(resbutton, this, &CategoryMaint::resbutton_Click);
  ui::onPress(savefilebutton, this, &CategoryMaint::savefilebutton_Click);
  ui::onPress(exitbutton, this, &CategoryMaint::exitbutton_Click);

  gradetext = new TextButton(QStringLiteral("Grading"), this);
  gradetext->setObjectName(QStringLiteral("gradetext"));
  desctext = new TextButton(QStringLiteral("History"), this);
  desctext->setObjectName(QStringLiteral("desctext"));
  comptext = new TextButton(QStringLiteral("Type Notes"), this);
  comptext->setObjectName(QStringLiteral("comptext"));
  connect(gradetext, &TextButton::chosen, this, &CategoryMaint::gradetext_GotFocus);
  connect(desctext, &TextButton::chosen, this, &CategoryMaint::desctext_GotFocus);
  connect(comptext, &TextButton::chosen, this, &CategoryMaint::comptext_GotFocus);

  cattextbox = new QPlainTextEdit(this);
  cattextbox->setObjectName(QStringLiteral("cattextbox"));
  cattextbox->setAccessibleName(QStringLiteral("Description text"));
  cattextbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  cattextbox->setTabChangesFocus(true);
  setColours(cattextbox, QColor(0, 0, 0xFF), Qt::white);
  cattextbox->hide();
  connect(cattextbox, &QPlainTextEdit::textChanged, this, &CategoryMaint::cattextbox_Change);
  changedescbutton = ui::namedButton(this, "changedescbutton", "CHANGE");
  canceldescbutton = ui::namedButton(this, "canceldescbutton", "CANCEL");
  changedescbutton->hide();
  canceldescbutton->hide();
  ui::onPress(changedescbutton, this, &CategoryMaint::changedescbutton_Click);
  ui::onPress(canceldescbutton, this, &CategoryMaint::canceldescbutton_Click);

  auditmsg = new QPlainTextEdit(this);
  auditmsg->setObjectName(QStringLiteral("auditmsg"));
  auditmsg->setReadOnly(true);
  auditmsg->setFocusPolicy(Qt::NoFocus);
  setColours(auditmsg, QColor(0xFF, 0xFF, 0), QColor(0xFF, 0, 0));

  // Tab goes through the fields, the lists and the buttons in reading order.
  QWidget* order[] = {List1,     List2,          mcategory,   mcat_years, mtype,    mtype_years, includebox,
                      default_price, countrybox, newbutton,   addbutton,  changebutton, resbutton, savefilebutton,
                      exitbutton, gradetext,     desctext,    comptext};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
}

void CategoryMaint::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutControls();
}

void CategoryMaint::layoutControls() {
  place(instruction_, 120, 60, 10500, 720);
  const int rows[] = {840, 1200, 1560, 1920, 2280};
  QLineEdit* boxes[] = {mcategory, mcat_years, mtype, mtype_years, default_price};
  const int widths[] = {3400, 1300, 3400, 1300, 1300};
  for (int k = 0; k < 5; ++k) {
    place(fieldLabels_[static_cast<std::size_t>(k)], 120, rows[k] + 30, 1500, 300);
    place(boxes[k], 1650, rows[k], widths[k], 315);
  }
  place(includebox, 3100, rows[3], 1950, 315);
  place(fieldLabels_[5], 3100, rows[4] + 30, 800, 300);
  place(countrybox, 3900, rows[4], 1900, 315);
  place(pictureLabels_[0], 120, 2640, 1500, 300);
  place(picture_obv, 1650, 2640, 1400, 315);
  place(pictureLabels_[1], 3100, 2640, 800, 300);
  place(picture_rev, 3900, 2640, 1400, 315);

  const int bx = 6000, bw = 1500, gap = 150;
  place(newbutton, bx, 840, bw, 420);
  place(addbutton, bx + bw + gap, 840, bw, 420);
  place(changebutton, bx + 2 * (bw + gap), 840, bw, 420);
  place(resbutton, bx, 1320, bw, 420);
  place(savefilebutton, bx + bw + gap, 1320, bw, 420);
  place(exitbutton, bx + 2 * (bw + gap), 1320, bw, 420);
  place(resInstruction_, bx, 1780, 3 * bw + 2 * gap, 900);

  // The lists show nine rows, each as high as a row of their letter, and the
  // sequence boxes stand beside the rows.
  const int rowPx = List1->fontMetrics().height() + 6;
  const int frame = List1->frameWidth();
  const int listTop = ui::twipsToPixels(2950);
  const int listHeight = kVisibleRows * rowPx + 2 * frame;
  place(seqHeading_, 200, 2700, 600, 260);
  place(majorHeading_, 850, 2700, 4500, 260);
  place(typeHeading_, 5500, 2700, 4500, 260);
  List1->setGeometry(ui::twipsToPixels(850), listTop, ui::twipsToPixels(4650), listHeight);
  List2->setGeometry(ui::twipsToPixels(5500), listTop, ui::twipsToPixels(4650), listHeight);
  VScroll1->setGeometry(ui::twipsToPixels(10150), listTop, ui::twipsToPixels(280), listHeight);
  Picture1->setGeometry(ui::twipsToPixels(200), listTop, ui::twipsToPixels(600), listHeight);
  for (int k = 0; k < kVisibleRows; ++k) seq[k]->setGeometry(2, frame + k * rowPx, Picture1->width() - 4, rowPx);
  for (QListWidget* l : {List1, List2})
    for (int r = 0; r < l->count(); ++r) l->item(r)->setSizeHint(QSize(0, rowPx));

  // The editor covers the lists and their strip.
  place(cattextbox, 200, 2590, 10230, 3180);
  const int textRow = std::max(5860, ui::pixelsToTwips(listTop + listHeight) + 160);
  place(textInstruction_, 120, textRow, 5000, 480);
  place(gradetext, 5300, textRow, 1100, 330);
  place(desctext, 6500, textRow, 1100, 330);
  place(comptext, 7700, textRow, 1250, 330);
  place(changedescbutton, 9100, textRow - 45, 900, 420);
  place(canceldescbutton, 10100, textRow - 45, 900, 420);
  place(note_, 120, textRow + 560, 10500, 480);
  place(auditmsg, 120, textRow + 1120, 10500, 600);
}

}  // namespace tables
