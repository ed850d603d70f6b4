#pragma once
// The variety window `coindesc` (caption "Coin Varieties Table"): the texts
// that set coins of one date and mint mark apart. ADD asks for a new variety
// (saved with SAVE), CHANGE for a new text of the selected one, which every
// coin using it shows at once (saved at once). The list is sorted, so the
// window finds table entries by their text, trailing blanks aside.
//
// The window leaves the table index of the variety last selected in it where
// the coin list window finds it (sharedSelection), so that a variety created
// during a coin's addition is the one picked when the coin list comes back.

#include <optional>
#include <string>

#include "shell/MaintenanceWindow.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tables {

class Varieties : public shell::MaintenanceWindow {
  Q_OBJECT

 public:
  static constexpr int kLongest = 25;

  explicit Varieties(store::DataSet& ds, QWidget* parent = nullptr);

  // The table index of the variety last selected in a variety window of this
  // run; -1 when none was selected since a variety window last opened.
  static int sharedSelection();

 protected:
  void discardChanges() override;
  void resizeEvent(QResizeEvent* event) override;

 private Q_SLOTS:
  void Form_Load();
  void List1_Click();
  void addbutton_Click();
  void savebutton_Click();
  void changebutton_Click();
  void exitbutton_Click();

 private:
  void fillList();
  // Asks until the answer is a variety that may be stored; empty on Cancel.
  QString askVariety(const QString& prompt, const QString& defaultText);
  int tableIndexOf(const std::string& text) const;

  std::optional<std::string> newVariety_;  // at index V while adding
  int restoreRow_ = -1;
  std::optional<std::string> restoreText_;

  QListWidget* List1 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* addbutton = nullptr;
  QPushButton* savebutton = nullptr;
  QPushButton* changebutton = nullptr;
  QPushButton* exitbutton = nullptr;
  QLabel* Label1 = nullptr;
};

// A variety as stored: padded with blanks to at least 2 characters.
std::string storedVariety(std::string text);

}  // namespace tables
