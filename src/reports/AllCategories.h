#pragma once
// A report over the whole catalogue, category by category, as the report
// selection window prints it: the selection filter (country filter and skip
// switch), the options that choose which categories print, the messages when
// there is nothing to print, and the current category made current again at
// the end. The report selection window and brentax-tool both run it.

#include <functional>
#include <string>

#include "reports/PageModel.h"

namespace reports {

// The printed reports of the report selection window.
enum class CatalogueReport {
  InventoryReport,   // report_cir: PrintInventoryReport
  InventoryListing,  // report_cil: PrintInventoryListing
  WantList,          // report_want: PrintWantListing or PrintWantListingByCategory
  PriceReport,       // report_price: PrintPriceListing
};

// Receives the progress texts the window shows in Label4 ("Preparing Report: "
// and the category, "Report Printed"), Windows-1252.
using ProgressFn = std::function<void(const std::string& text)>;

inline constexpr const char* kAutoWantNotForAll =
    "Auto want report not available for all categories.  Use Print Want icon from Coin Inventory panel.";
inline constexpr const char* kNoWants = "There are no wants on the file.";
inline constexpr const char* kNoPrices = "There are no prices on the file.";

void runReportOverAllCategories(CatalogueReport report, PageModel& page, const ProgressFn& progress = {});

}  // namespace reports
