#include "shell/MenuTree.h"

#include "shell/Guards.h"
#include "shell/HelpContext.h"

namespace shell {

const std::vector<MenuItem>& menuTree() {
  using K = ItemKind;
  using H = Handler;
  static const std::vector<MenuItem> tree = {
      {"menu_file", 0, "&File", K::Title, H::None, false, nullptr, -1},
      {"menu_backup", 1, "&Backup", K::Command, H::Window, true, nullptr, help::kBackup},
      {"menu_dummy1", 1, "-", K::Separator, H::None, false, nullptr, -1},
      {"menu_exit", 1, "E&xit", K::Command, H::Exit, false, nullptr, -1},
      {"menu_inventory", 0, "&Inventory", K::BarCommand, H::Window, false, nullptr, help::kInventory},
      {"menu_reports", 0, "&Reports", K::BarCommand, H::Window, false, nullptr, help::kReports},
      {"menu_prices", 0, "&Prices", K::BarCommand, H::Window, false, guardPrices, help::kPrices},
      {"note_maint", 0, "&Notes", K::BarCommand, H::Window, false, nullptr, help::kNotes},
      {"menu_coins", 0, "Ca&tegories", K::Title, H::None, false, nullptr, -1},
      {"menu_type_maint", 1, "Coin &Types", K::Command, H::Window, false, nullptr, help::kCategories},
      {"menu_coin_list", 1, "&Coin List", K::Command, H::Window, false, guardCoinList, help::kCoinList},
      {"grade_template", 1, "Temp&lates", K::Command, H::Window, false, guardTemplates, help::kTemplates},
      {"menu_tables", 1, "Ta&bles", K::Submenu, H::None, false, nullptr, -1},
      {"menu_mm", 2, "&Mint Marks ", K::Command, H::Window, false, nullptr, help::kMintMarks},
      {"menu_grades", 2, "&Grades", K::Command, H::Window, false, nullptr, help::kGrades},
      {"menu_descriptions", 2, "&Varieties", K::Command, H::Window, false, nullptr, help::kVarieties},
      {"menu_countries", 2, "&Countries", K::Command, H::Window, false, nullptr, help::kCountries},
      {"menu_vendors", 2, "Ve&ndors", K::Command, H::Window, false, nullptr, help::kVendors},
      {"menu_gradeserv", 2, "Grading &Services", K::Command, H::Window, false, nullptr, help::kGradingServices},
      {"menu_utilities", 0, "&Utilities", K::Title, H::None, false, nullptr, -1},
      {"menu_sysutil", 1, "&System Info / Utilities", K::Command, H::Window, false, guardNoWindowBusy,
       help::kSystemInfo},
      {"menu_useroptions", 1, "&User Options", K::Command, H::Window, true, nullptr, help::kUserOptions},
      {"menu_indexes", 1, "&Indexes", K::Submenu, H::None, false, nullptr, help::kIndexes},
      {"menu_price_index", 2, "Rebuild &Price Index", K::Command, H::RebuildPriceIndex, false, nullptr,
       help::kIndexes},
      {"menu_coinlist_index", 2, "Rebuild &Coin List Index", K::Command, H::RebuildCoinListIndex, false, nullptr,
       help::kIndexes},
      {"menu_import", 1, "I&mport", K::Command, H::Window, false, guardNoWindowBusy, help::kImport},
      {"menu_debug", 1, "&Debug", K::Command, H::Window, false, nullptr, help::kDebug},
      {"Help_menu", 0, "&Help", K::Title, H::None, false, nullptr, -1},
      {"help", 1, "&Help", K::Command, H::Help, false, nullptr, -1},
      {"menu_quick", 1, "&Quick Start", K::Command, H::Window, true, guardQuickStart, help::kQuickStart},
      {"about", 1, "&About", K::Command, H::About, false, nullptr, -1},
  };
  return tree;
}

}  // namespace shell
