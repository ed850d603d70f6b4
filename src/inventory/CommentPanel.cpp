// The comment panel of the entry window: one dated free text per entry,
// shown over the data fields. While it is open the window takes no other
// command; OK (or Escape) writes the text and the date back.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "inventory/CoinMaint.h"
#include "inventory/InventoryOps.h"
#include "inventory/WindowText.h"
#include "store/DataSet.h"
#include "ui/CodePage.h"
#include "ui/Convert.h"
#include "ui/MessageBoxes.h"

namespace inventory {

namespace {

const QString kCommentText = QStringLiteral(
    "Update date or comments and select the CHANGE button.  Select DELETE to delete this entry.");
const QString kBrowseText = QString::fromLatin1(kBrowseInstruction);

// The comment file keeps line breaks as carriage return and line feed, as
// the collector's multi-line text box wrote them; the text box works in
// line feeds.
QString storedToShown(const std::string& stored) {
  QString t = ui::fromCp1252(stored);
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

std::string shownToStored(QString shown) {
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return ui::toCp1252(shown);
}

}  // namespace

void CoinMaint::buildCommentPanel() {
  // A raised panel over the data fields, with its caption inside.
  addtextbox = new QFrame(this);
  addtextbox->setObjectName(QStringLiteral("addtextbox"));
  addtextbox->setFrameStyle(QFrame::Panel | QFrame::Raised);
  addtextbox->setLineWidth(2);
  addtextbox->setAutoFillBackground(true);
  addtextbox->setAccessibleName(QStringLiteral("Comments"));
  auto* title = new QLabel(QStringLiteral("Comments"), addtextbox);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  ui::setGeometryTwips(title, 150, 60, 2000, 270);
  ui::setGeometryTwips(addtextbox, 2060, 1080, 4315, 3050);

  auto caption = [this](const QString& text, int left, int width, QWidget* buddy) {
    auto* l = new QLabel(text, addtextbox);
    ui::setGeometryTwips(l, left, 330, width, 300);
    if (buddy != nullptr) l->setBuddy(buddy);
    return l;
  };
  auto value = [this](const char* name, const QString& accessibleName, int left, int width) {
    auto* l = new QLabel(addtextbox);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAccessibleName(accessibleName);
    ui::setGeometryTwips(l, left, 330, width, 300);
    return l;
  };
  caption(QStringLiteral("Serial:"), 150, 540, nullptr);
  addtextboxserial = value("addtextboxserial", QStringLiteral("Serial"), 690, 660);
  caption(QStringLiteral("Qty:"), 1470, 390, nullptr);
  addtextqtybox = value("addtextqtybox", QStringLiteral("Qty"), 1860, 600);
  addtextboxdate = new QLineEdit(addtextbox);
  addtextboxdate->setObjectName(QStringLiteral("addtextboxdate"));
  addtextboxdate->setAccessibleName(QStringLiteral("Date"));
  addtextboxdate->setAccessibleDescription(QStringLiteral("Comments"));
  caption(QStringLiteral("Date:"), 2595, 480, addtextboxdate);
  ui::setGeometryTwips(addtextboxdate, 3090, 330, 1080, 300);

  addtextbox1 = new QPlainTextEdit(addtextbox);
  addtextbox1->setObjectName(QStringLiteral("addtextbox1"));
  addtextbox1->setAccessibleName(QStringLiteral("Comment text"));
  addtextbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  addtextbox1->setTabChangesFocus(true);
  ui::setGeometryTwips(addtextbox1, 150, 750, 4020, 2160);

  addtextbox->hide();
}

void CoinMaint::addcombutton_Click() {
  CommentResult created = ops_.CreateComment(shownIndex, editMode);
  if (!created) {
    showFailure(created);
    return;
  }
  OpenComment(created);
}

void CoinMaint::viewcombutton_Click() {
  OpenComment(ds_.EntryTable.at(static_cast<std::size_t>(shownIndex)).commentNo);
}

void CoinMaint::OpenComment(std::int16_t number) {
  CommentResult comment = ops_.ReadCommentText(number);
  if (!comment) {
    showFailure(comment);
    return;
  }
  if (!comment.found) {
    // The entry named a comment that is not there; the read let go of it.
    // The entry is shown again, now without a comment to view.
    resumeRequested = 1;
    ShowEntry();
    return;
  }
  OpenComment(comment);
}

void CoinMaint::OpenComment(const CommentResult& comment) {
  commentOpen = 1;
  ui::setGeometryTwips(addtextbox, 2060, 1080, 4315, 3050);
  addtextbox->show();
  addtextbox->raise();
  DisableEntryFields();
  setAddButtonsEnabled(false);
  for (QPushButton* b : {changebutton, deletebutton, changegradebutton, fastaddbutton, morebutton, backbutton})
    b->setEnabled(false);
  setCommentButtonsEnabled(false);
  // The entry's status is not an edit while its comment is open.
  status_box->setEnabled(false);
  savebutton->hide();
  exitbutton->setText(QStringLiteral("&OK"));

  commentSlot = comment.slot;
  addtextboxserial->setText(QString::number(comment.key));
  addtextboxdate->setText(QString::fromStdString(dayNumberText(comment.date)));
  addtextbox1->setPlainText(storedToShown(comment.text));
  const auto& table = ds_.EntryTable;
  addtextqtybox->setText(shownIndex >= 0 && shownIndex < static_cast<int>(table.size())
                             ? QString::number(table[static_cast<std::size_t>(shownIndex)].quantity)
                             : QString());
  textmsg->setText(kCommentText);
  resumeRequested = 1;
  addtextbox1->setFocus();
}

bool CoinMaint::SaveCommentText() {
  CommentResult saved = ops_.SaveCommentText(commentSlot, shownToStored(addtextbox1->toPlainText()),
                                             ui::toCp1252(addtextboxdate->text()), currentYear());
  if (!saved) {
    showFailure(saved);
    return false;
  }
  // A shorter text keeps the comment's length: the box shows the padding
  // that was stored with it.
  addtextbox1->setPlainText(storedToShown(saved.text));
  auditmsg->setText(QStringLiteral("Description changed"));
  auditmsg->show();
  return true;
}

void CoinMaint::closeCommentPanel() {
  if (!SaveCommentText()) return;
  exitbutton->setText(QStringLiteral("E&XIT"));
  commentOpen = 0;
  addtextbox->hide();
  setAddButtonsEnabled(true);
  for (QPushButton* b : {changebutton, changegradebutton, deletebutton, fastaddbutton}) b->setEnabled(true);
  savebutton->hide();
  resumeRequested = 1;
  textmsg->setText(kBrowseText);
  ShowEntry();
  qtybox->setFocus();
}

void CoinMaint::deletecombutton_Click() {
  const int status = statusOptionOn();
  if (status == store::kStatusOnOrder || status == store::kStatusWant || status == store::kStatusOther) {
    // The comment of an order, a want or an other is its description.
    ui::MessageBoxes::information(QStringLiteral("Cannot delete comments for On Order, Want, or Other status."));
    return;
  }
  if (!ui::MessageBoxes::confirm(QStringLiteral("Deleting comment from this coin inventory record?\r\rChoose OK to "
                                                "delete.  Choose CANCEL to abort delete.")))
    return;
  OpResult deleted = ops_.DeleteComment(shownIndex);
  if (!deleted) {
    showFailure(deleted);
    return;
  }
  resumeRequested = 1;
  textmsg->setText(kBrowseText);
  ShowEntry();
  qtybox->setFocus();
  auditmsg->setText(QStringLiteral("Comment deleted"));
}

void CoinMaint::addtextboxdate_LostFocus() { completeDate(addtextboxdate); }

}  // namespace inventory
