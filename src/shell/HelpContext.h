#pragma once
// Every window carries the number of its help topic, so that F1 opens the help
// file there. The number lives in a dynamic property of the window (or of a
// menu item), which keeps this free of any window code: a window module sets
// it in its constructor with setHelpContext(this, kNotes) and needs nothing
// else from the shell.

#include <QObject>

namespace shell {

// Topic numbers of the help file brentax.hlp (anchors "ctx-<number>").
namespace help {
inline constexpr int kContents = 0;        // the table of contents
inline constexpr int kMainWindow = 1;
inline constexpr int kFaq = 2;             // Frequently Asked Questions
inline constexpr int kQuickStart = 3;      // Quick Start overview and the tour
inline constexpr int kBackup = 20;
inline constexpr int kInventory = 100;     // coin grid and inventory entry window
inline constexpr int kFastAdd = 110;
inline constexpr int kReports = 200;
inline constexpr int kReportViews = 203;
inline constexpr int kNotes = 290;
inline constexpr int kCategories = 300;    // Coin Types, with the description texts
inline constexpr int kPrices = 310;
inline constexpr int kGrades = 320;
inline constexpr int kTemplates = 325;
inline constexpr int kCoinList = 330;
inline constexpr int kMintMarks = 340;
inline constexpr int kVarieties = 345;
inline constexpr int kCountries = 350;
inline constexpr int kGradingServices = 355;
inline constexpr int kVendors = 360;
inline constexpr int kSystemInfo = 410;
inline constexpr int kUserOptions = 420;
inline constexpr int kIndexes = 430;       // the two index rebuild commands
inline constexpr int kImport = 440;
inline constexpr int kCanadaImport = 445;
inline constexpr int kDebug = 450;
}  // namespace help

// The name of the property that holds the number.
inline constexpr const char* kHelpContextProperty = "helpContext";

// Gives a window, a control or a menu item (QAction) its help topic.
void setHelpContext(QObject* object, int context);
// The object's own topic, or -1 when it has none.
int helpContextOf(const QObject* object);
// The topic for a key press in `start`: the first topic found walking from it
// up through its parent widgets (for a menu, its highlighted item comes first);
// help::kContents when nothing on the way carries one.
int findHelpContext(const QObject* start);

}  // namespace shell
