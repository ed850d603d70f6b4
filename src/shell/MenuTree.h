#pragma once
// The main window's menu tree, item by item in menu order: names, levels and
// captions as the user sees them, and what each item does.

#include <vector>

#include "shell/Guards.h"

namespace shell {

enum class ItemKind {
  Title,       // a menu title on the menu bar
  BarCommand,  // a command right on the menu bar
  Submenu,     // a submenu title inside a menu
  Command,     // a command inside a menu
  Separator,
};

// Who carries the command out.
enum class Handler {
  None,      // titles and separators
  Window,    // the window a later module registers
  Exit,
  RebuildPriceIndex,
  RebuildCoinListIndex,
  Help,
  About,
};

struct MenuItem {
  const char* name;
  int level;
  const char* caption;
  ItemKind kind;
  Handler handler;
  bool modal;    // the window is a modal dialog
  Guard guard;   // checked before the window opens
  int helpContext;  // -1: the main window's
};

const std::vector<MenuItem>& menuTree();

}  // namespace shell
