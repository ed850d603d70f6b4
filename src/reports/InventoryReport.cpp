// The coin inventory report: per coin row the quantity owned in each grade of
// the category's template, optionally marked, priced and highlighted.

#include "reports/GridReport.h"
#include "reports/Formats.h"
#include "reports/Reports.h"

namespace reports {

namespace {

const store::Cell& cellAt(const store::DataSet& ds, int row, int column) {
  static const store::Cell kEmpty{};
  // A CellTable not reloaded for this coin list counts nothing.
  if (row >= ds.CellTable.rows() || column >= ds.CellTable.cols()) return kEmpty;
  return ds.CellTable.at(row, column);
}

}  // namespace

void PrintInventoryReport(PageModel& page, int callMode) {
  store::DataSet& ds = page.data();
  const store::UserOptions& o = ds.options;
  detail::GridReport report;
  report.title = "  Coin Inventory Report as of ";
  report.jobName = "Coin Inventory Report";
  report.failureLine = kInventoryReportFailure;
  report.multipleColumns = o.cir_multi != 1;
  report.separators = o.cir_lines == 1;
  report.priceLines = o.cir_prices == 1;
  report.label = [&ds, &page, &o](int row) {
    std::string label = page.coinLabel(row);
    if (o.cir_asterisk != 1) return label;
    std::int64_t owned = 0;
    for (int c = 0; c < ds.gradeTemplate.columns(); ++c) owned += cellAt(ds, row, c).inventoryQty;
    return (owned > 0 ? "*" : " ") + label;
  };
  report.cells = [&ds, &o](int row) {
    std::string line;
    for (int c = 0; c < ds.gradeTemplate.columns(); ++c) {
      const store::Cell& cell = cellAt(ds, row, c);
      std::string text = cell.inventoryQty > 0 ? formatWhole(cell.inventoryQty) : std::string(5, ' ');
      if (o.cir_orders == 1 && cell.orders + cell.wants + cell.others > 0) text += "*";
      line += rightAlign(text, 6);
    }
    return line;
  };
  detail::printGridReport(page, callMode, report);
}

}  // namespace reports
