// The options file brentax.usr and the colour table: a new file with its
// defaults, every field in file order, the reserved field kept, size 0 saved
// as 8, and a shorter rewrite that keeps the old tail.

#include <gtest/gtest.h>

#include <cerrno>

#include "StoreTestSupport.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/TempDir.h"
#include "store/Error.h"
#include "store/FileCatalog.h"
#include "store/Files.h"
#include "store/UserOptions.h"

namespace {

using storetest::Bytes;
using storetest::bytesOf;
using storetest::fields;
using storetest::optionsExpected;
using storetest::optionsFixture;
using storetest::slice;

constexpr const char* kFile = store::files::kOptions;
constexpr std::int32_t kLtCyan = 255 * 256 + 255 * 65536;

// Everything but the reserved 4-byte field at 18 + L, whose first value is ours to choose.
Bytes withoutReserved(Bytes b, std::size_t fontLength) {
  if (b.size() >= 22 + fontLength) b.erase(b.begin() + 18 + fontLength, b.begin() + 22 + fontLength);
  return b;
}

TEST(UserOptionsFile, MissingOrEmptyFileIsCreatedWithTheDefaults) {
  for (bool existsEmpty : {false, true}) {
    SCOPED_TRACE(existsEmpty ? "empty file" : "missing file");
    fixtures::TempDir dir;
    if (existsEmpty) dir.write(kFile, {});
    store::UserOptions o;
    o.fontName = "not loaded";
    store::LoadUserOptions(dir.path(), o);

    fixtures::ByteWriter w;
    w.i16(0).i16(0).counted("X").i16(0).counted("X").i16(1);
    w.counted("Courier").i16(8).i32(0);
    w.zeros(18).i16(0).zeros(12).i16(0);
    w.i32(kLtCyan).i32(0).i32(0).zeros(12);
    w.i16(0).i16(0).i16(0).i16(0);
    const Bytes onDisk = dir.read(kFile);
    ASSERT_EQ(onDisk.size(), 95u) << "88 + L with L = 7";
    EXPECT_EQ(withoutReserved(onDisk, 7), withoutReserved(bytesOf(w), 7));
    EXPECT_EQ(slice(onDisk, 16, 7), bytesOf(fixtures::ByteWriter().raw("Courier")));
    EXPECT_EQ(slice(onDisk, 56 + 7, 4), (Bytes{0x00, 0xFF, 0xFF, 0x00})) << "colour 11, Lt Cyan";

    store::UserOptions defaults = store::defaultUserOptions();
    defaults.reserved4 = o.reserved4;
    EXPECT_EQ(fields(o), fields(defaults));
    EXPECT_EQ(o.fontName, "Courier");
    EXPECT_EQ(o.fontSize, 8);
    EXPECT_EQ(o.gridBackColor, 16776960);
    EXPECT_EQ(o.gridForeColor, 0);
  }
}

TEST(UserOptionsFile, ReadsEveryFieldInFileOrderAndWritesItBack) {
  fixtures::TempDir dir;
  const Bytes image = bytesOf(optionsFixture("Times New Roman"));
  ASSERT_EQ(image.size(), 88u + 15u);
  dir.write(kFile, image);

  store::UserOptions o;
  store::LoadUserOptions(dir.path(), o);
  EXPECT_EQ(fields(o), fields(optionsExpected("Times New Roman")));
  EXPECT_EQ(dir.read(kFile), image) << "loading an existing file writes nothing";

  // Saving what was read gives the same bytes, the reserved field included.
  store::SaveUserOptions(dir.path(), o);
  EXPECT_EQ(dir.read(kFile), image);

  const auto x = optionsExpected("Arial");
  EXPECT_EQ(fields(store::parseUserOptions(store::serializeUserOptions(x), kFile)), fields(x));
}

TEST(UserOptionsFile, ReservedTextsAreReadWithTheirOwnLengthsAndNotUsed) {
  fixtures::TempDir dir;
  dir.write(kFile, optionsFixture("Arial", "ABCDEF", ""));
  store::UserOptions o;
  store::LoadUserOptions(dir.path(), o);
  EXPECT_EQ(fields(o), fields(optionsExpected("Arial")));
}

TEST(UserOptionsFile, FontSizeZeroIsSavedAsEight) {
  fixtures::TempDir dir;
  store::UserOptions o = optionsExpected("Courier");
  o.fontSize = 0;
  EXPECT_EQ(slice(store::serializeUserOptions(o), 16 + 7, 2), (Bytes{8, 0}));
  store::SaveUserOptions(dir.path(), o);
  EXPECT_EQ(o.fontSize, 8);
  EXPECT_EQ(slice(dir.read(kFile), 16 + 7, 2), (Bytes{8, 0}));
}

TEST(UserOptionsFile, ShorterFontNameKeepsTheOldTail) {
  fixtures::TempDir dir;
  store::UserOptions o = optionsExpected("Courier New");
  store::SaveUserOptions(dir.path(), o);
  o.fontName = "Arial";
  o.countryFilter = 1;
  store::SaveUserOptions(dir.path(), o);
  const Bytes onDisk = dir.read(kFile);
  EXPECT_EQ(onDisk.size(), 88u + 11u) << "the file never shrinks";
  EXPECT_EQ(slice(onDisk, 88 + 5, 6), slice(bytesOf(optionsFixture("Courier New")), 88 + 5, 6));

  store::UserOptions back;
  store::LoadUserOptions(dir.path(), back);
  EXPECT_EQ(fields(back), fields(o));
}

TEST(UserOptionsFile, WriteFailureNamesTheFile) {
  fixtures::TempDir dir;
  storetest::FaultGuard guard;
  store::faults::failWritesAfter(0);
  store::UserOptions o;
  try {
    store::LoadUserOptions(dir.path(), o);
    ADD_FAILURE() << "creating the file should fail";
  } catch (const store::StoreError& e) {
    EXPECT_EQ(e.number(), ENOSPC);
    EXPECT_EQ(e.file(), kFile);
  }
  EXPECT_EQ(dir.size(kFile), 0);
}

TEST(ColorTable, SixteenColoursStoredAsBlueGreenRed) {
  struct Case {
    const char* name;
    int r, g, b;
  };
  const Case expected[16] = {
      {"Black", 0, 0, 0},          {"Blue", 0, 0, 128},         {"Green", 0, 128, 0},
      {"Cyan", 0, 128, 128},       {"Red", 128, 0, 0},          {"Magenta", 128, 0, 128},
      {"Yellow", 128, 128, 0},     {"White", 192, 192, 192},    {"Gray", 128, 128, 128},
      {"Lt Blue", 0, 0, 255},      {"Lt Green", 0, 255, 0},     {"Lt Cyan", 0, 255, 255},
      {"Lt Red", 255, 0, 0},       {"Lt Magenta", 255, 0, 255}, {"Lt Yellow", 255, 255, 0},
      {"Bright White", 255, 255, 255},
  };
  store::ColorTable t{};
  store::InitColorTable(t);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    const auto& c = t[static_cast<std::size_t>(i)];
    EXPECT_STREQ(c.name, expected[i].name);
    EXPECT_EQ(std::make_tuple(int{c.red}, int{c.green}, int{c.blue}),
              std::make_tuple(expected[i].r, expected[i].g, expected[i].b));
    EXPECT_EQ(c.value(), expected[i].b * 65536 + expected[i].g * 256 + expected[i].r);
  }
  EXPECT_EQ(store::colorTable()[11].value(), 16776960);
  EXPECT_EQ(store::colorTable()[15].value(), 16777215);
}

}  // namespace
