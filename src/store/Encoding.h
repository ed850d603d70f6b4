#pragma once
// The encodings every data file uses: little-endian 16- and 32-bit integers, IEEE
// singles and doubles, fixed-width texts padded with blanks, counted texts, and
// day numbers counted from 30 December 1899. Texts are single-byte Windows-1252
// and held as std::string bytes.

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace store {

using Bytes = std::vector<std::uint8_t>;

// --- raw little-endian access -------------------------------------------------
inline std::int16_t getInt(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}
inline std::int32_t getLong(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                                   (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24));
}
inline float getSingle(const std::uint8_t* p) {
  std::uint32_t u = static_cast<std::uint32_t>(getLong(p));
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline double getDouble(const std::uint8_t* p) {
  std::uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
inline void putInt(std::uint8_t* p, std::int16_t v) {
  auto u = static_cast<std::uint16_t>(v);
  p[0] = static_cast<std::uint8_t>(u);
  p[1] = static_cast<std::uint8_t>(u >> 8);
}
inline void putLong(std::uint8_t* p, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
inline void putSingle(std::uint8_t* p, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  putLong(p, static_cast<std::int32_t>(u));
}
inline void putDouble(std::uint8_t* p, double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// text(n): n bytes as stored (no trimming).
inline std::string getText(const std::uint8_t* p, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}
// text(n): cut to n bytes or padded on the right with blanks.
inline void putText(std::uint8_t* p, std::size_t n, std::string_view s) {
  std::size_t k = s.size() < n ? s.size() : n;
  // A zero-width field or an empty view may come with a null pointer, which
  // memcpy and memset must never see, not even for zero bytes.
  if (k > 0) std::memcpy(p, s.data(), k);
  if (n > k) std::memset(p + k, ' ', n - k);
}
// A text cut or blank-padded to exactly n bytes.
std::string fixedText(std::string_view s, std::size_t n);

// Trailing blanks removed (what every reader of a text(n) does).
std::string trimRight(std::string_view s);
// Leading blanks removed.
std::string trimLeft(std::string_view s);

// --- an in-memory writer for building file images ------------------------------
class BufferWriter {
 public:
  void putInt(std::int16_t v);
  void putLong(std::int32_t v);
  void putSingle(float v);
  void putDouble(double v);
  void putByte(std::uint8_t v) { buf_.push_back(v); }
  void putText(std::string_view s, std::size_t n);   // text(n)
  void putCounted(std::string_view s);               // int L + L bytes
  void putRaw(std::string_view s);
  void putRaw(std::span<const std::uint8_t> s);
  const Bytes& bytes() const { return buf_; }
  Bytes take() { return std::move(buf_); }
  std::size_t size() const { return buf_.size(); }

 private:
  Bytes buf_;
};

// --- a strict reader over a file image -----------------------------------------
// Reading past the end of the image throws a store error naming the file, so a
// damaged count or length never makes a loader run wild.
class BufferReader {
 public:
  BufferReader(std::span<const std::uint8_t> data, std::string file)
      : data_(data), file_(std::move(file)) {}

  std::int16_t readInt();
  std::int32_t readLong();
  float readSingle();
  double readDouble();
  std::uint8_t readByte();
  std::string readText(std::size_t n);   // raw n bytes
  std::string readCounted();             // int L + L bytes; L < 0 or past the end: error
  void skip(std::size_t n);

  // 1-based position of the next byte, as the file positions count.
  std::int64_t position() const { return static_cast<std::int64_t>(pos_) + 1; }
  // Moves to a 1-based position; outside 1 .. size + 1 is an error.
  void seek(std::int64_t position);
  std::size_t remaining() const { return data_.size() - pos_; }
  std::size_t size() const { return data_.size(); }
  bool atEnd() const { return pos_ >= data_.size(); }
  const std::string& file() const { return file_; }

  [[noreturn]] void fail(const std::string& what) const;

 private:
  void need(std::size_t n, const char* what);
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  std::string file_;
};

// --- day numbers --------------------------------------------------------------
// Day 0 is 30 December 1899; 0 also means "no date" in every record.
struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};
std::int32_t dayNumber(int year, int month, int day);
CivilDate civilFromDayNumber(std::int32_t dayNo);
// Today's date in the local time zone.
CivilDate today();
std::int32_t todayDayNumber();

}  // namespace store
