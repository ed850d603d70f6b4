#pragma once
// The one-category print of the two grid reports that share the column layout:
// the coin inventory report and the price listing. Each report supplies its
// texts and options; the layout, headers, separators and page breaks are here.

#include <functional>
#include <string>

#include "reports/PageModel.h"

namespace reports::detail {

struct GridReport {
  std::string title;        // after "BRENTAX" in the page header
  std::string jobName;
  std::string failureLine;
  bool multipleColumns = true;  // the user allows two columns
  bool separators = false;      // a hyphen line after every 10th row
  bool priceLines = false;      // a price line below each row
  std::function<std::string(int row)> label;  // the row's label, prefix included
  std::function<std::string(int row)> cells;  // the row's 6-character cells
};

// Modes 1 and 0 of a grid report for the current category; mode 9 ends the job.
void printGridReport(PageModel& page, int callMode, const GridReport& report);

}  // namespace reports::detail
