#pragma once
// The message window msgform: a small box that says what the program is doing
// while it loads the catalogue and opens the inventory, and that stays with an
// OK button when the open fails.

#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

class MsgForm : public QDialog {
  Q_OBJECT

 public:
  explicit MsgForm(QWidget* parent = nullptr);

  // Texts are shown as given ("\r" breaks a line).
  void showProgress(const QString& label1);
  void setLabel2(const QString& text);
  void showFailure(const QString& label2);
  void hideWindow();

  QString label1Text() const;
  QString label2Text() const;
  bool failureShown() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private Q_SLOTS:
  void okbutton_Click();

 private:
  // Shows the window over its owner and paints it now: the callers go on
  // with slow work and do not return to the event loop before it ends.
  void showNow();

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* okbutton = nullptr;
};

}  // namespace shell
