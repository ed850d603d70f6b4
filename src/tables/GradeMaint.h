#pragma once
// The grade window `grademaint`: the table of every grade the program knows,
// in the order grades are listed everywhere, as three lists kept in step
// (place, code, description) with one scroll bar past 29 grades. ADD asks
// for a new code and description, a click on a description changes it,
// RESEQUENCE moves a grade to follow another, SAVE writes the tables file and
// then has the template window write every template again in the new order.
// A grade keeps its number whatever its place, and none is ever deleted.

#include <functional>
#include <optional>

#include "shell/MaintenanceWindow.h"
#include "store/CatalogueFiles.h"

class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace tables {

class GradeMaint : public shell::MaintenanceWindow {
  Q_OBJECT

 public:
  // Rows the three lists show at once.
  static constexpr int kVisibleRows = 29;

  explicit GradeMaint(store::DataSet& ds, QWidget* parent = nullptr);

 protected:
  void discardChanges() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private Q_SLOTS:
  void Form_Load();
  void addbutton_Click();
  void reseqbutton_Click();
  void savebutton_Click();
  void exitbutton_Click();
  void List2_Click();
  void VScroll1_Change(int value);

 private:
  void fillLists();
  void selectRow(int row);
  void scrollListsTo(int top);
  // Asks `prompt` until `refusal` finds nothing wrong with the answer (a
  // refusal is shown in Label6 with the beep, and the answer is offered
  // again); empty for Cancel or an empty answer.
  QString askUntil(const QString& prompt, const std::function<QString(const QString&)>& refusal);
  void runTemplateSave();

  std::optional<store::Grade> newGrade_;  // at index G while a grade is being added
  bool filling_ = false;

  QListWidget* List1 = nullptr;  // codes
  QListWidget* List2 = nullptr;  // descriptions
  QListWidget* List3 = nullptr;  // places
  QScrollBar* VScroll1 = nullptr;
  QPushButton* addbutton = nullptr;
  QPushButton* savebutton = nullptr;
  QPushButton* reseqbutton = nullptr;
  QPushButton* exitbutton = nullptr;
  QLabel* Label6 = nullptr;
};

}  // namespace tables
