#pragma once
// A command button as the windows make them: named for tests and screen
// readers by its control name, and never a dialog's automatic default.

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace ui {

inline QPushButton* namedButton(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  // Enter in a field must not press a button the collector did not choose.
  b->setAutoDefault(false);
  return b;
}

}  // namespace ui
