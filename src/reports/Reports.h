#pragma once
// The printed reports. Each routine prints the data set's current category
// (whose coin list, grade template and inventory tables the caller has loaded)
// through the page model's printer, and traps its own printing and file
// failures: it shows the stop box and returns without printing more of the
// category. The finishing call (mode 9) traps nothing.
//
// Grid reports and the inventory listing take a call mode: kStartPage (1)
// starts a page with the category, kContinue (0) continues below the previous
// category, kFinish (9) ends the job. The want listings take kStartPage for the
// current category alone or kAllCategories (999) and are one whole job each.

#include <cstdint>
#include <string>
#include <vector>

#include "reports/PageModel.h"

namespace reports {

// --- grid reports ---------------------------------------------------------------
void PrintInventoryReport(PageModel& page, int callMode);
void PrintPriceListing(PageModel& page, int callMode);
// Mode 0 prints the rows below the previous output without any header.
void PrintAutoWantListing(PageModel& page, int callMode);
// The current category as one complete print job, always in two columns.
void PrintMintageReport(PageModel& page);

// --- listings --------------------------------------------------------------------
void PrintInventoryListing(PageModel& page, int callMode);
// The wants of the current category (kStartPage) or of every category
// (kAllCategories), one want to a line with its category in a column. Leaves
// the current category as it found it, reloaded.
void PrintWantListing(PageModel& page, int callMode);
// The same grouped under a header per category.
void PrintWantListingByCategory(PageModel& page, int callMode);

// The working index of the wants: one slot per want list position, sorted by
// category number, then coin number.
struct WantIndexSlot {
  std::string key;            // CAT and COIN as five digits each
  std::int32_t record = 0;    // inventory record number (0: a removed want)
};
std::vector<WantIndexSlot> BuildWantIndex(const store::DataSet& ds);

// --- failure lines ----------------------------------------------------------------
inline constexpr const char* kInventoryReportFailure =
    "An error was encountered trying to print the Coin Inventory Report:";
inline constexpr const char* kMintageReportFailure =
    "An error was encountered trying to print the Mintages Report:";
inline constexpr const char* kPriceListingFailure =
    "An error was encountered trying to print the Price Listing:";
inline constexpr const char* kAutoWantListingFailure =
    "An error was encountered trying to print the Auto Want Listing:";
inline constexpr const char* kInventoryListingFailure =
    "An error was encountered trying to print the Coin Inventory List:";
inline constexpr const char* kWantListingFailure =
    "An error was encountered trying to print the Want List Report:";

}  // namespace reports
