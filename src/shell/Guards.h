#pragma once
// The checks a menu command makes before it opens its window. Each returns the
// text to show in stop style when the command must not go on (Windows-1252,
// "\r" for a line break), or nothing when it may.

#include <optional>
#include <string>

namespace store {
class DataSet;
}

namespace shell {

using Guard = std::optional<std::string> (*)(const store::DataSet&);

// Prices: needs a category to price.
std::optional<std::string> guardPrices(const store::DataSet& ds);
// Coin List: a coin needs a category, a variety and a mint mark to refer to.
std::optional<std::string> guardCoinList(const store::DataSet& ds);
// Templates: a template is a choice of grades for a category; the missing
// grades are reported first, since they must be built first.
std::optional<std::string> guardTemplates(const store::DataSet& ds);
// System Info / Utilities, Import and the index rebuilds: no other window may
// hold an unsaved change.
std::optional<std::string> guardNoWindowBusy(const store::DataSet& ds);
// Quick Start: the tour reads its texts from brentax.qik in the data directory.
std::optional<std::string> guardQuickStart(const store::DataSet& ds);

}  // namespace shell
