#pragma once
// Small builders shared by the country, grading service and vendor windows:
// controls named as the windows name them, placed in twips, coloured.

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "ui/Buttons.h"
#include "ui/Convert.h"

namespace tables::form {

inline void place(QWidget* w, int left, int top, int width, int height) {
  ui::setGeometryTwips(w, left, top, width, height);
}

inline QLabel* label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setWordWrap(true);
  return l;
}

inline QPushButton* button(QWidget* parent, const char* name, const char* caption) {
  return ui::namedButton(parent, name, caption);
}

// Background and text colours, kept when the control is disabled (a list
// disabled during an edit still shows its names in its colours, dimmed by
// the style only as far as the palette allows).
inline void setColours(QWidget* w, const QColor& base, const QColor& text) {
  QPalette pal = w->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(group, QPalette::Base, base);
    pal.setColor(group, QPalette::Text, text);
  }
  w->setPalette(pal);
}

inline void setTextColour(QWidget* w, const QColor& text) {
  QPalette pal = w->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(group, QPalette::Text, text);
    pal.setColor(group, QPalette::WindowText, text);
  }
  w->setPalette(pal);
}

// A field's accessible name is its label's caption without the colon and the
// access key mark.
inline QString accessibleCaption(const QString& caption) {
  QString t = caption;
  return t.remove(QLatin1Char(':')).remove(QLatin1Char('&')).trimmed();
}

}  // namespace tables::form
