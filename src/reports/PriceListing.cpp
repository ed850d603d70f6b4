// The price listing: per coin row its price in each grade of the category's
// template, on the row's own line.

#include "reports/GridReport.h"
#include "reports/Reports.h"

namespace reports {

void PrintPriceListing(PageModel& page, int callMode) {
  const store::UserOptions& o = page.data().options;
  detail::GridReport report;
  report.title = "  Price Listing as of ";
  report.jobName = "Price Listing";
  report.failureLine = kPriceListingFailure;
  report.multipleColumns = o.price_multi != 1;
  report.separators = o.price_lines == 1;
  report.priceLines = false;
  report.label = [&page](int row) { return page.coinLabel(row); };
  report.cells = [&page](int row) { return page.priceLine(row); };
  detail::printGridReport(page, callMode, report);
}

}  // namespace reports
