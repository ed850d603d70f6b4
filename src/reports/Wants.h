#pragma once
// The walk over the wants that both want listings share: the sorted want
// index, the country filter and skip switch, the change of category with its
// coin list load, and the current-category-only rule of mode 1.

#include <functional>

#include "reports/PageModel.h"
#include "store/Records.h"

namespace reports::detail {

struct WantWalk {
  // A want of a new category passed the filter; its coin list is loaded and
  // the line count is counted up. hadPrevious: a want of another category
  // passed the filter before in this job.
  std::function<void(bool hadPrevious)> categoryChanged;
  // A want to print; coinRow is its coin's row in the coin list (-1: none).
  std::function<void(const store::InventoryRecord& want, int coinRow)> want;
};

// Walks the wants in index order for kStartPage (the current category only)
// or kAllCategories. Leaves the current category where the last want put it.
void walkWants(PageModel& page, int callMode, const WantWalk& walk);

// Ends the job and makes `category` current again, reloaded.
void finishWantListing(PageModel& page, int category);

}  // namespace reports::detail
