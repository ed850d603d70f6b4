#pragma once
// The fast add window fastadd: a keyboard loop of year, mint mark, grade and
// quantity that enters plain inventory coins (no variety, no other data,
// today's purchase date) of the current category one after another. It is
// opened modally by the entry window's FAST ADD button; closing it closes the
// entry window too (see unloaded()), so that the collector lands on the coin
// grid, whose cells it keeps up to date through InventoryOps.

#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;
class QListWidget;
class QPushButton;

namespace store {
class DataSet;
}

namespace inventory {

class InventoryOps;

class FastAdd : public QDialog {
  Q_OBJECT

 public:
  FastAdd(store::DataSet& ds, InventoryOps& ops, QWidget* parent = nullptr);

  // Every way out of the window ends here, so that the unload runs once.
  void done(int result) override;

 Q_SIGNALS:
  // The window has closed: the close-entry-window flag of the entry window.
  void unloaded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private Q_SLOTS:
  void Form_Load();
  void Form_Unload();
  void startbutton_Click();
  void List1_KeyPress();
  void cancelbutton_Click();
  void exitbutton_Click();

 private:
  // An empty answer ends the loop: the window is idle again.
  void endLoop();
  QString ask(const QString& text);
  QString coinAdding() const;  // "Adding Year = " + year + "-" + mint mark

  store::DataSet& ds_;
  InventoryOps& ops_;
  QString title_;  // the type name of the current category, the title of every prompt
  bool unloaded_ = false;

  int fastRow = -1;        // coin row of the chosen coin
  int fastColumn = -1;     // grade column of the chosen grade
  std::int16_t fastQuantity = 0;
  QString fastGrade;
  int fastYear = 0;
  QString fastMintMark;    // the chosen coin's 2-character mint mark code

  QPushButton* startbutton = nullptr;
  QPushButton* exitbutton = nullptr;
  QPushButton* cancelbutton = nullptr;
  QListWidget* List1 = nullptr;
  QLabel* famsg = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
};

}  // namespace inventory
