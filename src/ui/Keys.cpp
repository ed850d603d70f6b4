#include "ui/Keys.h"

#include <Qt>
#include <array>
#include <utility>

namespace ui {

namespace {

constexpr std::array<std::pair<int, int>, 19> kNamed = {{
    {Qt::Key_Backspace, kKeyBack}, {Qt::Key_Tab, kKeyTab},         {Qt::Key_Return, kKeyReturn},
    {Qt::Key_Enter, kKeyReturn},   {Qt::Key_Shift, kKeyShift},     {Qt::Key_Control, kKeyControl},
    {Qt::Key_Alt, kKeyMenu},       {Qt::Key_Escape, kKeyEscape},   {Qt::Key_Space, kKeySpace},
    {Qt::Key_PageUp, kKeyPageUp},  {Qt::Key_PageDown, kKeyPageDown}, {Qt::Key_End, kKeyEnd},
    {Qt::Key_Home, kKeyHome},      {Qt::Key_Left, kKeyLeft},       {Qt::Key_Up, kKeyUp},
    {Qt::Key_Right, kKeyRight},    {Qt::Key_Down, kKeyDown},       {Qt::Key_Insert, kKeyInsert},
    {Qt::Key_Delete, kKeyDelete},
}};

}  // namespace

int keyCode(int key) {
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return kKeyF1 + (key - Qt::Key_F1);
  for (auto [qt, code] : kNamed)
    if (qt == key) return code;
  return 0;
}

int qtKey(int code) {
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return code;
  if (code >= kKeyF1 && code < kKeyF1 + 24) return Qt::Key_F1 + (code - kKeyF1);
  for (auto [qt, c] : kNamed)
    if (c == code) return qt;
  return 0;
}

}  // namespace ui
