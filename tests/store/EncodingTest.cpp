// The encodings every layout is built from: little-endian numbers, text(n),
// counted texts and day numbers, through the in-memory writer and reader and
// through a byte file on disk.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <tuple>

#include "StoreTestSupport.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/TempDir.h"
#include "store/Encoding.h"
#include "store/Error.h"
#include "store/Files.h"

namespace {

using storetest::Bytes;
using storetest::bytesOf;

TEST(Encoding, NumbersAreLittleEndian) {
  store::BufferWriter w;
  w.putInt(0x0102);
  w.putInt(-2);
  w.putLong(0x12345678);
  w.putLong(std::numeric_limits<std::int32_t>::min());
  w.putSingle(1.5f);
  w.putSingle(-0.25f);
  w.putDouble(1.5);
  w.putDouble(27995000.0);
  w.putByte(255);
  const Bytes expected{0x02, 0x01, 0xFE, 0xFF,                          // ints
                       0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x80,  // longs
                       0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x80, 0xBE,  // singles
                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,  // 1.5
                       0x00, 0x00, 0x00, 0x80, 0xB7, 0xB2, 0x7A, 0x41,  // 27995000
                       0xFF};
  EXPECT_EQ(w.bytes(), expected);
  EXPECT_EQ(w.bytes(), bytesOf(fixtures::ByteWriter()
                                   .i16(0x0102)
                                   .i16(-2)
                                   .i32(0x12345678)
                                   .i32(std::numeric_limits<std::int32_t>::min())
                                   .f32(1.5f)
                                   .f32(-0.25f)
                                   .f64(1.5)
                                   .f64(27995000.0)
                                   .u8(255)));

  store::BufferReader r(expected, "brentax.db4");
  EXPECT_EQ(r.readInt(), 0x0102);
  EXPECT_EQ(r.readInt(), -2);
  EXPECT_EQ(r.readLong(), 0x12345678);
  EXPECT_EQ(r.readLong(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(r.readSingle(), 1.5f);
  EXPECT_EQ(r.readSingle(), -0.25f);
  EXPECT_EQ(r.readDouble(), 1.5);
  EXPECT_EQ(r.readDouble(), 27995000.0);
  EXPECT_EQ(r.readByte(), 255);
  EXPECT_TRUE(r.atEnd());
}

TEST(Encoding, ByteFileWritesAndReadsTheSameEncodings) {
  fixtures::TempDir dir;
  {
    store::ByteFile f;
    f.open(dir / "brentax.db6");
    f.writeInt(-32768);
    f.writeLong(-1);
    f.writeSingle(12.75f);
    f.writeDouble(-0.5);
    f.writeByte(0x80);
    f.writeText("MS63", 6);
    f.writeCounted("Indian Head");
  }
  EXPECT_EQ(dir.read("brentax.db6"), bytesOf(fixtures::ByteWriter()
                                                 .i16(-32768)
                                                 .i32(-1)
                                                 .f32(12.75f)
                                                 .f64(-0.5)
                                                 .u8(0x80)
                                                 .text("MS63", 6)
                                                 .counted("Indian Head")));
  store::ByteFile f;
  f.open(dir / "brentax.db6", store::OpenMode::ReadOnly);
  EXPECT_EQ(f.readInt(), -32768);
  EXPECT_EQ(f.readLong(), -1);
  EXPECT_EQ(f.readSingle(), 12.75f);
  EXPECT_EQ(f.readDouble(), -0.5);
  EXPECT_EQ(f.readByte(), 0x80);
  EXPECT_EQ(f.readText(6), "MS63  ");
  EXPECT_EQ(f.readCounted(), "Indian Head");
}

TEST(Encoding, FixedTextIsCutOrBlankPaddedInBytes) {
  struct Case {
    std::string in;
    std::size_t n;
    std::string out;
  };
  const Case cases[] = {
      {"abc", 5, "abc  "},
      {"abcdefgh", 5, "abcde"},
      {"", 3, "   "},
      {"exact", 5, "exact"},
      {"Caf\xE9 du Nord", 5, "Caf\xE9 "},  // single-byte text: one byte per character
      {"x", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in + "/" + std::to_string(c.n));
    EXPECT_EQ(store::fixedText(c.in, c.n), c.out);
    store::BufferWriter w;
    w.putText(c.in, c.n);
    EXPECT_EQ(w.bytes(), bytesOf(fixtures::ByteWriter().text(c.in, c.n)));
  }
  store::BufferWriter w;
  w.putText(std::string_view{}, 3);  // a view without data is an empty text
  EXPECT_EQ(w.bytes(), (Bytes{' ', ' ', ' '}));
}

TEST(Encoding, ReadersRemoveOnlyTrailingBlanks) {
  EXPECT_EQ(store::trimRight("Denver    "), "Denver");
  EXPECT_EQ(store::trimRight("  S  D  "), "  S  D");
  EXPECT_EQ(store::trimRight("     "), "");
  EXPECT_EQ(store::trimRight(std::string("ab\0", 3)), std::string("ab\0", 3)) << "only ASCII 32";
  EXPECT_EQ(store::trimLeft("  1909-1958"), "1909-1958");
}

TEST(Encoding, CountedText) {
  store::BufferWriter w;
  w.putCounted("");
  w.putCounted("Lincoln Cent");
  EXPECT_EQ(w.bytes(), bytesOf(fixtures::ByteWriter().i16(0).i16(12).raw("Lincoln Cent")));

  store::BufferReader r(w.bytes(), "brentax.db2");
  EXPECT_EQ(r.readCounted(), "");
  EXPECT_EQ(r.readCounted(), "Lincoln Cent");
  EXPECT_TRUE(r.atEnd());

  // A text too long for its 16-bit length is cut, never written with a wrong length.
  store::BufferWriter big;
  big.putCounted(std::string(40000, 'a'));
  ASSERT_EQ(big.size(), 2u + 32767u);
  EXPECT_EQ(store::getInt(big.bytes().data()), 32767);
}

TEST(Encoding, StrictReaderRefusesToRunPastTheEnd) {
  struct Case {
    const char* what;
    Bytes image;
    std::function<void(store::BufferReader&)> read;
  };
  const Case cases[] = {
      {"int from one byte", {1}, [](store::BufferReader& r) { r.readInt(); }},
      {"long from three bytes", {1, 2, 3}, [](store::BufferReader& r) { r.readLong(); }},
      {"double from seven bytes", Bytes(7, 0), [](store::BufferReader& r) { r.readDouble(); }},
      {"text past the end", {'a', 'b'}, [](store::BufferReader& r) { r.readText(3); }},
      {"counted text past the end", bytesOf(fixtures::ByteWriter().i16(4).raw("abc")),
       [](store::BufferReader& r) { r.readCounted(); }},
      {"negative counted length", bytesOf(fixtures::ByteWriter().i16(-4).raw("abcd")),
       [](store::BufferReader& r) { r.readCounted(); }},
      {"huge counted length", bytesOf(fixtures::ByteWriter().i16(32767).raw("abcd")),
       [](store::BufferReader& r) { r.readCounted(); }},
      {"seek past the end", Bytes(4, 0), [](store::BufferReader& r) { r.seek(6); }},
      {"seek before the start", Bytes(4, 0), [](store::BufferReader& r) { r.seek(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store::BufferReader r(c.image, "brentax.in5");
    try {
      c.read(r);
      ADD_FAILURE() << "no error";
    } catch (const store::StoreError& e) {
      EXPECT_EQ(e.number(), store::kErrDamaged);
      EXPECT_EQ(e.file(), "brentax.in5");
    }
  }
}

TEST(Encoding, ReaderPositionsCountFromOne) {
  const Bytes image = bytesOf(fixtures::ByteWriter().i16(7).i32(9).counted("ab"));
  store::BufferReader r(image, "brentax.in2");
  EXPECT_EQ(r.position(), 1);
  r.readInt();
  EXPECT_EQ(r.position(), 3);
  r.seek(7);
  EXPECT_EQ(r.readCounted(), "ab");
  EXPECT_EQ(r.position(), 11);
  r.seek(3);
  EXPECT_EQ(r.readLong(), 9);
  r.seek(11);  // just past the last byte is a valid place to stand
  EXPECT_TRUE(r.atEnd());
}

TEST(DayNumbers, KnownDays) {
  struct Case {
    int y, m, d;
    std::int32_t day;
  };
  const Case cases[] = {
      {1899, 12, 30, 0},     {1899, 12, 31, 1},     {1900, 1, 1, 2},
      {1900, 2, 28, 60},     {1900, 3, 1, 61},  // 1900 is not a leap year
      {1970, 1, 1, 25569},   {1999, 12, 31, 36525}, {2000, 1, 1, 36526},
      {2000, 2, 29, 36585},  {2000, 3, 1, 36586},   {1899, 12, 29, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    EXPECT_EQ(store::dayNumber(c.y, c.m, c.d), c.day);
    store::CivilDate back = store::civilFromDayNumber(c.day);
    EXPECT_EQ(std::tie(back.year, back.month, back.day), std::tie(c.y, c.m, c.d));
  }
}

TEST(DayNumbers, RoundTripOverTwoCenturies) {
  // Every day from 1 Jan 1850 to 31 Dec 2099: the date of a number gives the
  // number back, and consecutive numbers are consecutive calendar days.
  const std::int32_t first = store::dayNumber(1850, 1, 1);
  const std::int32_t last = store::dayNumber(2099, 12, 31);
  ASSERT_EQ(last - first + 1, 250 * 365 + 61);  // 61 leap days: 1900 is not one, 2000 is
  store::CivilDate prev = store::civilFromDayNumber(first - 1);
  for (std::int32_t n = first; n <= last; ++n) {
    store::CivilDate c = store::civilFromDayNumber(n);
    ASSERT_EQ(store::dayNumber(c.year, c.month, c.day), n);
    const bool nextDay = c.year == prev.year && c.month == prev.month && c.day == prev.day + 1;
    const bool nextMonth = c.year == prev.year && c.month == prev.month + 1 && c.day == 1;
    const bool nextYear = c.year == prev.year + 1 && c.month == 1 && c.day == 1;
    ASSERT_TRUE(nextDay || nextMonth || nextYear) << n;
    prev = c;
  }
}

}  // namespace
