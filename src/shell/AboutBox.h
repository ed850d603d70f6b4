#pragma once
// The about window aboutbox: the program's name and version over a picture of
// a struck coin, shown modally from Help, About.

#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  // windowTitle is the caption ("BRENTAX"); versionText the version ("2.0").
  AboutBox(const QString& windowTitle, const QString& versionText, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private Q_SLOTS:
  void okbutton_Click();

 private:
  QLabel* Label1 = nullptr;
  QLabel* Picture1 = nullptr;
  QLabel* Image1 = nullptr;
  QPushButton* okbutton = nullptr;
};

}  // namespace shell
