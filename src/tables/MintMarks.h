#pragma once
// The mint mark window `mm` (caption "Mint Mark Maintenance"): the table of
// 2-character mint mark codes with their descriptions, at most 25. ADD asks
// for a new code and description, CHANGE for a new description; SAVE writes
// the tables file and reads it back. Coins keep their mint mark as an index
// into this table, so nothing is ever deleted or reordered.

#include <functional>
#include <optional>
#include <string>

#include "shell/MaintenanceWindow.h"
#include "store/CatalogueFiles.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tables {

class MintMarks : public shell::MaintenanceWindow {
  Q_OBJECT

 public:
  static constexpr int kMostMarks = 25;

  explicit MintMarks(store::DataSet& ds, QWidget* parent = nullptr);

 protected:
  void discardChanges() override;

 private Q_SLOTS:
  void Form_Load();
  void addbutton_Click();
  void chgbutton_Click();
  void savebutton_Click();
  void exitbutton_Click();

 private:
  void fillLists();
  // Asks `prompt` until the answer is acceptable (`refusal` gives the reason
  // to ask again, or an empty text); empty on Cancel or an empty answer.
  QString askUntil(const QString& prompt, QString answer, const std::function<QString(const QString&)>& refusal);

  std::optional<store::MintMark> newMark_;  // at index M while adding

  QListWidget* List1 = nullptr;
  QListWidget* List2 = nullptr;
  QPushButton* addbutton = nullptr;
  QPushButton* chgbutton = nullptr;
  QPushButton* savebutton = nullptr;
  QPushButton* exitbutton = nullptr;
  QLabel* Label1 = nullptr;
};

// The code as stored: upper case (letters of the Western European code page
// included), cut or padded with blanks to 2 characters.
std::string mintMarkCode(const std::string& typed);

}  // namespace tables
