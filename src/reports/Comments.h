#pragma once
// Entry comments in the listings: the text is read from the comment file and
// printed word-wrapped from column 9 below the entry's line.

#include <string>
#include <string_view>
#include <vector>

#include "reports/PageModel.h"

namespace reports {

// The text of comment `commentNo`, with backspace, tab, line feed and carriage
// return turned into blanks; empty when the number is 0 or names no comment of
// the comment index.
std::string commentText(store::DataSet& ds, int commentNo);

// The lines of a text wrapped at `width`: while the text is longer, it breaks
// at its last blank at or before `width` (the blank itself is dropped). A word
// longer than the width breaks at the width, so wrapping always progresses.
// Leading blanks of every line go; a line left empty is not a line.
std::vector<std::string> wrapComment(std::string_view text, int width);

// Prints the comment of an entry at column 9, one line count per line.
void printComment(PageModel& page, int commentNo, int width);

}  // namespace reports
