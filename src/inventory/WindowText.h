#pragma once
// The texts the inventory windows show for coins, grades and numbers, in the
// formats of the windows' fields. Store texts are Windows-1252 bytes; the
// windows convert them with ui::fromCp1252.

#include <QString>
#include <string>
#include <string_view>

namespace store {
class DataSet;
}

namespace inventory {

// The entry window's instruction while an entry is shown.
inline constexpr const char* kBrowseInstruction =
    "Update data and select CHANGE or select DELETE for entry displayed.  Select an ADD function to add "
    "additional inventory, orders, or wants for this coin and grade. --->";

// The coin of coin row `row` of the current category: the year in up to four
// digits, "-" when the coin has a mint mark (a blank when its code is two
// blanks), the 2-character mint mark code, a blank and the variety name.
std::string coinText(const store::DataSet& ds, int row);

// The 2-character mint mark code of coin row `row` ("  " for none or a mark
// outside the table).
std::string mintMarkCode(const store::DataSet& ds, int row);

// The variety name of coin row `row`, trimmed; empty for none.
std::string varietyName(const store::DataSet& ds, int row);

// The trimmed abbreviation of the grade of template column `column`.
std::string columnGradeName(const store::DataSet& ds, int column);

std::string trimBoth(std::string_view text);

// A whole number without leading zeros; 0 shows as an empty text ("#####").
QString wholeText(long value);

// Two decimals without a leading zero: 12.5 gives "12.50", 0.5 gives ".50"
// ("######.00").
QString twoDecimalsText(double value);

}  // namespace inventory
