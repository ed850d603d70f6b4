#include "shell/HelpContext.h"

#include <QMenu>
#include <QWidget>

namespace shell {

void setHelpContext(QObject* object, int context) {
  if (object != nullptr) object->setProperty(kHelpContextProperty, context);
}

int helpContextOf(const QObject* object) {
  if (object == nullptr) return -1;
  QVariant v = object->property(kHelpContextProperty);
  bool ok = false;
  int context = v.toInt(&ok);
  return v.isValid() && ok ? context : -1;
}

int findHelpContext(const QObject* start) {
  // In an open menu the highlighted item speaks first: the index commands
  // have a topic of their own although their menu belongs to the main window.
  if (const auto* menu = qobject_cast<const QMenu*>(start)) {
    if (int c = helpContextOf(menu->activeAction()); c >= 0) return c;
    if (int c = helpContextOf(menu->menuAction()); c >= 0) return c;
  }
  for (const QObject* o = start; o != nullptr;) {
    if (int c = helpContextOf(o); c >= 0) return c;
    const auto* w = qobject_cast<const QWidget*>(o);
    o = w != nullptr ? static_cast<const QObject*>(w->parentWidget()) : o->parent();
  }
  return help::kContents;
}

}  // namespace shell
