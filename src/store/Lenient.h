#pragma once
// Numbers typed by the user or held in year texts are read leniently: leading
// blanks are skipped, the leading number is taken, and no number gives 0.

#include <string_view>

namespace store {

// The leading number of a text ("12abc" -> 12, "  -3.5" -> -3.5, "x" -> 0).
double lenientNumber(std::string_view text);

}  // namespace store
