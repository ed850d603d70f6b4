#pragma once
// Key codes as the windows' key handlers compare them: Enter 13, Escape 27,
// Page Up 33, Page Down 34, the arrows 37 to 40, F1 112 and so on (the
// virtual-key numbering of the platform the system was laid out on).

namespace ui {

constexpr int kKeyBack = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyReturn = 13;
constexpr int kKeyShift = 16;
constexpr int kKeyControl = 17;
constexpr int kKeyMenu = 18;  // Alt
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyInsert = 45;
constexpr int kKeyDelete = 46;
constexpr int kKeyF1 = 112;  // F1 to F24 are 112 to 135

// The key code of a Qt key (Qt::Key), or 0 for a key that has none. Digits
// and letters are their ASCII capitals; the keypad's Enter is Enter.
int keyCode(int qtKey);
// The Qt key of a key code (for tests that press a key by its code).
int qtKey(int keyCode);

}  // namespace ui
