#pragma once
// Texts in the data files are single bytes in the Windows-1252 code page. This is
// the one table that maps them to Unicode; the windows (QString) and the tool
// (UTF-8) both convert through it.

#include <cstdint>
#include <string>
#include <string_view>

namespace store {

// The Unicode code point of a Windows-1252 byte. The five bytes the code page
// leaves undefined map to the control code points of the same value, so every
// byte survives a round trip.
char32_t cp1252ToUnicode(std::uint8_t byte);
// The Windows-1252 byte of a code point, or '?' when the code page lacks it.
std::uint8_t unicodeToCp1252(char32_t codePoint);

std::string cp1252ToUtf8(std::string_view text);
// Invalid UTF-8 sequences and characters outside the code page become '?'.
std::string utf8ToCp1252(std::string_view text);

}  // namespace store
