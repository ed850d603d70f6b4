#pragma once
// The number and text formats of the printed reports. Every report prints in
// character columns of a fixed-pitch font, so each format yields exactly the
// characters a column receives. Texts are Windows-1252 bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "store/Encoding.h"

namespace reports {

// The nearest whole number; a half goes to the even neighbour (the rounding of
// the line budget, the characters per line and the comment width).
int roundHalfEven(double value);

// Blanks in front until the text is `width` characters long; a longer text is
// returned in full.
std::string rightAlign(std::string_view text, std::size_t width);

// A whole number without leading zeros, rounded half away from zero; zero gives
// an empty text (the digit placeholders of "####" show nothing for 0).
std::string formatWhole(double value);

// Two decimals without a leading zero: 12.5 -> "12.50", 0.5 -> ".50", 0 -> ".00"
// ("######.00").
std::string formatTwoDecimals(double value);

// A price as its cell shows it: above 99.99 a whole number, otherwise two
// decimals. Not yet aligned.
std::string formatPrice(float price);

// A mintage with thousands separators and no decimals; 0 gives an empty text
// ("##,###,###,###").
std::string formatMintage(double mintage);

// A day number as "MM/DD/YY"; day 0 means no date and gives an empty text.
std::string formatDayNumber(std::int32_t dayNumber);

// Today's date in the page header: "mm-dd-yyyy".
std::string formatHeaderDate(const store::CivilDate& date);

}  // namespace reports
