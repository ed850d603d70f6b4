#include "ui/Pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

namespace {

Pointer gShape = Pointer::Default;
// Whether this module has a cursor of its own on Qt's override stack; it
// keeps at most one there and changes it in place.
bool gOverriding = false;

}  // namespace

void setPointer(Pointer shape) {
  gShape = shape;
  if (QGuiApplication::instance() == nullptr) return;
  if (shape == Pointer::Default) {
    if (gOverriding) QGuiApplication::restoreOverrideCursor();
    gOverriding = false;
    return;
  }
  QCursor cursor(shape == Pointer::Hourglass ? Qt::WaitCursor : Qt::CrossCursor);
  if (gOverriding) {
    QGuiApplication::changeOverrideCursor(cursor);
  } else {
    QGuiApplication::setOverrideCursor(cursor);
    gOverriding = true;
  }
}

Pointer pointer() { return gShape; }

}  // namespace ui
