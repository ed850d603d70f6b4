#include "store/Encoding.h"

#include <chrono>
#include <ctime>

#include "store/Error.h"

namespace store {

std::string fixedText(std::string_view s, std::size_t n) {
  std::string out(s.substr(0, n));
  out.resize(n, ' ');
  return out;
}

std::string trimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

std::string trimLeft(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return std::string(s.substr(b));
}

void BufferWriter::putInt(std::int16_t v) {
  std::uint8_t b[2];
  store::putInt(b, v);
  buf_.insert(buf_.end(), b, b + 2);
}
void BufferWriter::putLong(std::int32_t v) {
  std::uint8_t b[4];
  store::putLong(b, v);
  buf_.insert(buf_.end(), b, b + 4);
}
void BufferWriter::putSingle(float v) {
  std::uint8_t b[4];
  store::putSingle(b, v);
  buf_.insert(buf_.end(), b, b + 4);
}
void BufferWriter::putDouble(double v) {
  std::uint8_t b[8];
  store::putDouble(b, v);
  buf_.insert(buf_.end(), b, b + 8);
}
void BufferWriter::putText(std::string_view s, std::size_t n) {
  std::size_t at = buf_.size();
  buf_.resize(at + n);
  store::putText(buf_.data() + at, n, s);
}
void BufferWriter::putCounted(std::string_view s) {
  // A counted text's length is a 16-bit int; longer texts are cut.
  std::size_t n = s.size() > 32767 ? 32767 : s.size();
  putInt(static_cast<std::int16_t>(n));
  putRaw(s.substr(0, n));
}
void BufferWriter::putRaw(std::string_view s) {
  buf_.insert(buf_.end(), s.begin(), s.end());
}
void BufferWriter::putRaw(std::span<const std::uint8_t> s) {
  buf_.insert(buf_.end(), s.begin(), s.end());
}

void BufferReader::fail(const std::string& what) const {
  throw StoreError::damaged(file_, what + " at position " + std::to_string(pos_ + 1));
}

void BufferReader::need(std::size_t n, const char* what) {
  if (n > data_.size() - pos_) fail(std::string(what) + " runs past the end of the file");
}

std::int16_t BufferReader::readInt() {
  need(2, "a number");
  auto v = getInt(data_.data() + pos_);
  pos_ += 2;
  return v;
}
std::int32_t BufferReader::readLong() {
  need(4, "a number");
  auto v = getLong(data_.data() + pos_);
  pos_ += 4;
  return v;
}
float BufferReader::readSingle() {
  need(4, "a number");
  auto v = getSingle(data_.data() + pos_);
  pos_ += 4;
  return v;
}
double BufferReader::readDouble() {
  need(8, "a number");
  auto v = getDouble(data_.data() + pos_);
  pos_ += 8;
  return v;
}
std::uint8_t BufferReader::readByte() {
  need(1, "a byte");
  return data_[pos_++];
}
std::string BufferReader::readText(std::size_t n) {
  need(n, "a text");
  auto s = getText(data_.data() + pos_, n);
  pos_ += n;
  return s;
}
std::string BufferReader::readCounted() {
  std::size_t at = pos_;
  std::int16_t len = readInt();
  if (len < 0) {
    pos_ = at;
    fail("a text length of " + std::to_string(len));
  }
  if (static_cast<std::size_t>(len) > data_.size() - pos_) {
    pos_ = at;
    fail("a text of " + std::to_string(len) + " bytes runs past the end of the file");
  }
  return readText(static_cast<std::size_t>(len));
}
void BufferReader::skip(std::size_t n) {
  need(n, "a field");
  pos_ += n;
}
void BufferReader::seek(std::int64_t position) {
  if (position < 1 || position > static_cast<std::int64_t>(data_.size()) + 1)
    fail("a position of " + std::to_string(position) + " outside the file");
  pos_ = static_cast<std::size_t>(position - 1);
}

namespace {
constexpr std::chrono::sys_days kOrigin{std::chrono::year{1899} / std::chrono::December / 30};
}

std::int32_t dayNumber(int year, int month, int day) {
  using namespace std::chrono;
  sys_days d{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
             std::chrono::day{static_cast<unsigned>(day)}};
  return static_cast<std::int32_t>((d - kOrigin).count());
}

CivilDate civilFromDayNumber(std::int32_t dayNo) {
  using namespace std::chrono;
  year_month_day ymd{kOrigin + days{dayNo}};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

CivilDate today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::int32_t todayDayNumber() {
  CivilDate d = today();
  return dayNumber(d.year, d.month, d.day);
}

}  // namespace store
