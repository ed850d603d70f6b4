#include "reports/Formats.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace reports {

int roundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  double r = std::nearbyint(value);  // the default rounding mode: half to even
  if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

std::string rightAlign(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

namespace {

// The digits of a non-negative whole number held in a double.
std::string digitsOf(double whole) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", whole);
  return buf;
}

}  // namespace

std::string formatWhole(double value) {
  if (!std::isfinite(value)) return {};
  double r = std::round(value);  // half away from zero, as the report formats round
  if (r == 0) return {};
  std::string s = digitsOf(std::fabs(r));
  return r < 0 ? "-" + s : s;
}

std::string formatTwoDecimals(double value) {
  if (!std::isfinite(value)) return ".00";
  // Prices are singles: a single times 100 is exact in a double, so the
  // rounding to cents sees the true value.
  double cents = std::round(std::fabs(value) * 100.0);
  double whole = std::floor(cents / 100.0);
  int fraction = static_cast<int>(cents - whole * 100.0);
  std::string s = whole == 0 ? std::string() : digitsOf(whole);
  char frac[8];
  std::snprintf(frac, sizeof frac, ".%02d", fraction);
  s += frac;
  return value < 0 && cents != 0 ? "-" + s : s;
}

std::string formatPrice(float price) {
  double v = price;
  return v > 99.99 ? formatWhole(v) : formatTwoDecimals(v);
}

std::string formatMintage(double mintage) {
  std::string digits = formatWhole(mintage);
  if (digits.empty()) return digits;
  bool negative = digits.front() == '-';
  if (negative) digits.erase(0, 1);
  std::string out;
  int lead = static_cast<int>(digits.size() % 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (static_cast<int>(i) - lead) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string formatDayNumber(std::int32_t dayNumber) {
  if (dayNumber == 0) return {};
  store::CivilDate d = store::civilFromDayNumber(dayNumber);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d.month, d.day, ((d.year % 100) + 100) % 100);
  return buf;
}

std::string formatHeaderDate(const store::CivilDate& date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", date.month, date.day, date.year);
  return buf;
}

}  // namespace reports
