// The variable-length files: category file (version-0 and full form), tables
// file, grade templates, description index, notes index and comment file. Each
// fixture is written straight from the layout, read back through the store and
// checked field by field, and the store's own image of the same data must be
// the fixture byte for byte.

#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "StoreTestSupport.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/TempDir.h"
#include "store/CatalogueFiles.h"
#include "store/FileCatalog.h"
#include "store/Files.h"

namespace {

using storetest::Bytes;
using storetest::bytesOf;
using storetest::expectSameList;
using storetest::fields;
using storetest::readThroughStore;
using storetest::slice;

// --- category file ------------------------------------------------------------------

std::vector<store::CategoryEntry> categoryEntries() {
  std::vector<store::CategoryEntry> v(3);
  v[0].CATdesc = "Small Cents";
  v[0].CATyrs = "1856-1909";
  v[0].TYPE = "Indian Head";
  v[0].TYPEyrs = "1859-1909";
  v[0].firstCoin = 1;
  v[0].GRAD = 1;
  v[0].TEXT = 2;
  v[0].COMP = 3;
  v[0].SER = 1;
  v[0].CNT = 3;
  v[0].country = 2;
  v[0].skip = 0;
  v[0].defaultPrice = 0.5f;
  v[0].obverseFile = "IND_OBV.BMP";
  v[0].reverseFile = "IND_REV.BMP";

  v[1].CATdesc = "Small Cents";
  v[1].CATyrs = "1856-    ";
  v[1].TYPE = "Lincoln";
  v[1].TYPEyrs = "1909-    ";  // open range
  v[1].firstCoin = 4;
  v[1].GRAD = 4;
  v[1].TEXT = 5;
  v[1].COMP = 6;
  v[1].SER = 2;
  v[1].CNT = 0;  // only the placeholder
  v[1].country = 0;
  v[1].skip = 1;

  v[2].CATdesc = "";
  v[2].CATyrs = "         ";
  v[2].TYPE = "X";
  v[2].TYPEyrs = "         ";
  v[2].firstCoin = 300;
  v[2].GRAD = 7;
  v[2].TEXT = 8;
  v[2].COMP = 9;
  v[2].SER = 5;
  v[2].CNT = 120;
  v[2].obverseFile = "A";
  for (std::size_t i = 0; i < v.size(); ++i) v[i].SEQ = static_cast<std::int16_t>(i + 1);
  return v;
}

// Writes the entries in the given form and notes in `entries` where 1ST and CNT
// were written, counted by the fixture writer itself.
Bytes categoryImage(std::vector<store::CategoryEntry>& entries, bool full) {
  fixtures::ByteWriter w;
  w.i16(static_cast<int>(entries.size()));
  for (auto& e : entries) {
    w.counted(e.CATdesc).text(e.CATyrs, 9).counted(e.TYPE).text(e.TYPEyrs, 9);
    e.FPOS = static_cast<std::int16_t>(w.size() + 1);
    w.i16(e.firstCoin).i16(e.GRAD).i16(e.TEXT).i16(e.COMP).i16(e.SER);
    e.CPOS = static_cast<std::int16_t>(w.size() + 1);
    w.i16(e.CNT);
    if (full) {
      w.i16(e.country).i16(e.skip).i16(0);
      w.f32(e.defaultPrice).f32(0).f32(0);
      w.text(e.obverseFile, 12).text(e.reverseFile, 12).blanks(10).blanks(10);
    }
  }
  return bytesOf(w);
}

// What a version-0 entry holds: none of the items that came with version 1.
std::vector<store::CategoryEntry> withoutFullFormItems(std::vector<store::CategoryEntry> v) {
  for (auto& e : v) {
    e.country = 0;
    e.skip = 0;
    e.defaultPrice = 0;
    e.obverseFile.clear();
    e.reverseFile.clear();
  }
  return v;
}

TEST(CategoryFile, FullFormReadsWithItsPositionsAndWritesBack) {
  auto expected = categoryEntries();
  const Bytes image = categoryImage(expected, true);
  EXPECT_EQ(expected[0].FPOS, 2 + 2 + 11 + 9 + 2 + 11 + 9 + 1);
  EXPECT_EQ(expected[0].CPOS, expected[0].FPOS + 10);

  fixtures::TempDir dir;
  dir.write(store::files::kCategory, image);
  auto parsed = store::parseCategoryFile(readThroughStore(dir, store::files::kCategory), 2,
                                         store::files::kCategory);
  expectSameList(parsed, expected);
  EXPECT_EQ(store::serializeCategoryFile(parsed, true), image);
}

TEST(CategoryFile, VersionZeroFormReadsWithItsPositionsAndWritesBack) {
  auto expected = withoutFullFormItems(categoryEntries());
  const Bytes image = categoryImage(expected, false);
  auto parsed = store::parseCategoryFile(image, 0, store::files::kCategory);
  expectSameList(parsed, expected);
  EXPECT_EQ(store::serializeCategoryFile(parsed, false), image);
}

TEST(CategoryFile, UpgradedVersionZeroEntriesReadInFullForm) {
  auto v0 = withoutFullFormItems(categoryEntries());
  const Bytes oldImage = categoryImage(v0, false);
  auto read0 = store::parseCategoryFile(oldImage, 0, store::files::kCategory);

  // The same entries in the full form: country 0, skip 0, price 0, blank pictures.
  auto expected = withoutFullFormItems(categoryEntries());
  const Bytes fullImage = categoryImage(expected, true);
  const Bytes upgraded = store::serializeCategoryFile(read0, true);
  EXPECT_EQ(upgraded, fullImage);
  expectSameList(store::parseCategoryFile(upgraded, 1, store::files::kCategory), expected);
}

TEST(CategoryFile, CountAndFirstCoinRewrittenInPlaceAtTheirPositions) {
  auto entries = categoryEntries();
  fixtures::TempDir dir;
  dir.write(store::files::kCategory, categoryImage(entries, true));
  const auto before = dir.size(store::files::kCategory);
  {
    store::ByteFile f;
    f.open(dir / store::files::kCategory);
    f.writeIntAt(entries[1].CPOS, 6);
    f.writeIntAt(entries[1].FPOS, 44);
  }
  EXPECT_EQ(dir.size(store::files::kCategory), before);
  entries[1].CNT = 6;
  entries[1].firstCoin = 44;
  expectSameList(store::parseCategoryFile(dir.read(store::files::kCategory), 2,
                                          store::files::kCategory),
                 entries);
}

TEST(CategoryFile, EmptyFileHasNoEntries) {
  EXPECT_TRUE(store::parseCategoryFile({}, 2, store::files::kCategory).empty());
  const Bytes zero = bytesOf(fixtures::ByteWriter().i16(0));
  EXPECT_TRUE(store::parseCategoryFile(zero, 2, store::files::kCategory).empty());
}

// --- tables file ------------------------------------------------------------------------

fixtures::ByteWriter tablesFixture() {
  fixtures::ByteWriter w;
  w.i32(70001).i32(1).i32(2).i32(3);
  w.i16(3);
  w.i16(1).i16(9).raw("G-4  Good");
  w.i16(2).i16(21).raw("MS-65Gem uncirculated");
  w.i16(7).i16(5).raw("PR-65");  // no description: L = 5
  w.i16(2);
  w.text("D", 2).counted("Denver");
  w.text("", 2).counted("");
  w.i16(2);
  w.counted("  ");
  w.counted("Doubled die");
  return w;
}

store::TablesFile tablesExpected() {
  store::TablesFile t;
  t.coinCounter = 70001;
  t.reserved[0] = 1;
  t.reserved[1] = 2;
  t.reserved[2] = 3;
  t.grades = {{1, "G-4  ", "Good"}, {2, "MS-65", "Gem uncirculated"}, {7, "PR-65", ""}};
  t.mintMarks = {{"D ", "Denver"}, {"  ", ""}};
  t.varieties = {"  ", "Doubled die"};
  return t;
}

void expectSameTables(const store::TablesFile& a, const store::TablesFile& b) {
  EXPECT_EQ(a.coinCounter, b.coinCounter);
  EXPECT_EQ(std::vector<std::int32_t>(a.reserved, a.reserved + 3),
            std::vector<std::int32_t>(b.reserved, b.reserved + 3));
  expectSameList(a.grades, b.grades);
  expectSameList(a.mintMarks, b.mintMarks);
  EXPECT_EQ(a.varieties, b.varieties);
}

TEST(TablesFile, ReadsEveryTableAndWritesBack) {
  const Bytes image = bytesOf(tablesFixture());
  fixtures::TempDir dir;
  dir.write(store::files::kTables, image);
  auto t = store::parseTablesFile(readThroughStore(dir, store::files::kTables), store::files::kTables);
  expectSameTables(t, tablesExpected());

  EXPECT_EQ(store::serializeTablesFile(t), image);
  // The three tables alone are what the saver writes from position 17.
  EXPECT_EQ(store::serializeTables(t.grades, t.mintMarks, t.varieties),
            slice(image, 16, image.size() - 16));
}

TEST(TablesFile, GradeAbbreviationIsAlwaysFiveBytes) {
  const std::vector<store::Grade> grades = {{3, "AU", ""}, {4, "ABCDEFG", "x"}};
  EXPECT_EQ(store::serializeTables(grades, {}, {}),
            bytesOf(fixtures::ByteWriter()
                        .i16(2)
                        .i16(3).i16(5).raw("AU   ")
                        .i16(4).i16(6).raw("ABCDEx")
                        .i16(0)
                        .i16(0)));
}

TEST(TablesFile, BeforeAnyTablesAreSaved) {
  // Empty: counter 0, no tables. Counter and reserved longs only: no tables yet.
  // Counter alone: what a new coin number leaves in a data set that had no
  // tables file. Tables saved first: 16 zero bytes stand before them.
  struct Case {
    const char* what;
    Bytes image;
    std::int32_t counter;
    std::size_t grades;
  };
  const Case cases[] = {
      {"empty", {}, 0, 0},
      {"counter alone", bytesOf(fixtures::ByteWriter().i32(41)), 41, 0},
      {"counter and reserved", bytesOf(fixtures::ByteWriter().i32(41).zeros(12)), 41, 0},
      {"tables saved first",
       bytesOf(fixtures::ByteWriter().zeros(16).i16(1).i16(1).i16(5).raw("VF-20").i16(0).i16(0)), 0,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = store::parseTablesFile(c.image, store::files::kTables);
    EXPECT_EQ(t.coinCounter, c.counter);
    EXPECT_EQ(t.grades.size(), c.grades);
    EXPECT_TRUE(t.mintMarks.empty());
    EXPECT_TRUE(t.varieties.empty());
  }
}

// --- grade template file -------------------------------------------------------------------

TEST(TemplateFile, ReadsTemplatesInSerialOrderAndWritesBack) {
  const Bytes image = bytesOf(fixtures::ByteWriter()
                                  .i16(3).i16(1).i16(7).i16(9)
                                  .i16(0)  // serial 2 has no template
                                  .i16(1).i16(4));
  const std::vector<store::Template> expected = {{1, 7, 9}, {}, {4}};
  auto parsed = store::parseTemplateFile(image, store::files::kTemplate);
  EXPECT_EQ(parsed, expected);
  EXPECT_EQ(store::serializeTemplateFile(parsed), image);
  EXPECT_TRUE(store::parseTemplateFile({}, store::files::kTemplate).empty());
}

// --- description index ------------------------------------------------------------------------

TEST(DescriptionIndex, ReadsPositionsAndWritesBack) {
  // Three one-blank texts as a new category entry appends them: at 1, 4 and 7.
  const Bytes image = bytesOf(fixtures::ByteWriter().i16(3).i32(1).i32(4).i32(7));
  auto parsed = store::parseDescriptionIndex(image, store::files::kDescriptionIndex);
  EXPECT_EQ(parsed, (std::vector<std::int32_t>{1, 4, 7}));
  EXPECT_EQ(store::serializeDescriptionIndex(parsed), image);
  EXPECT_TRUE(store::parseDescriptionIndex({}, store::files::kDescriptionIndex).empty());
}

// --- notes index ------------------------------------------------------------------------

TEST(NotesIndex, ReadsKeysAndPositionsAndWritesBack) {
  const Bytes image = bytesOf(fixtures::ByteWriter()
                                  .i16(2)
                                  .i32(1).counted("Lincoln cents")
                                  .i32(20).counted(""));
  auto parsed = store::parseNotesIndex(image, store::files::kNotesIndex);
  expectSameList(parsed.notes, {{1, "Lincoln cents"}, {20, ""}});
  EXPECT_EQ(parsed.endPosition, static_cast<std::int64_t>(image.size()) + 1);
  EXPECT_EQ(store::serializeNotesIndex(parsed.notes), image);

  auto none = store::parseNotesIndex(bytesOf(fixtures::ByteWriter().i16(0)), store::files::kNotesIndex);
  EXPECT_TRUE(none.notes.empty()) << "n = 0 is a valid, empty index";
  EXPECT_TRUE(store::parseNotesIndex({}, store::files::kNotesIndex).notes.empty());
}

// --- comment file ------------------------------------------------------------------------

TEST(CommentFile, ReadsEntriesWithTheirPositionsAndWritesBack) {
  fixtures::ByteWriter w;
  w.i16(3);
  w.i16(6 + 14).i16(101).i32(36526).raw("Bought at show");  // at 3
  w.i16(6).i16(0).i32(0);                                  // at 25: deleted, no text
  w.i16(6 + 4).i16(7).i32(1).raw("x   ");                  // at 33: shortened, padded
  const Bytes image = bytesOf(w);

  auto parsed = store::parseCommentFile(image, store::files::kComment);
  expectSameList(parsed, {{3, 101, 36526, "Bought at show"}, {25, 0, 0, ""}, {33, 7, 1, "x   "}});

  Bytes rebuilt = bytesOf(fixtures::ByteWriter().i16(3));
  for (const auto& e : parsed) {
    Bytes one = store::serializeCommentEntry(e.key, e.date, e.text);
    rebuilt.insert(rebuilt.end(), one.begin(), one.end());
  }
  EXPECT_EQ(rebuilt, image);
  EXPECT_TRUE(store::parseCommentFile({}, store::files::kComment).empty());
}

// --- readers rely only on the counts at the start -----------------------------------------

TEST(RewrittenFiles, KeepTheOldTailAndReadOnlyWhatTheCountsSay) {
  // Each file written long, then rewritten shorter at the position its writer
  // uses; the old tail stays and the reader must ignore it.
  auto all = categoryEntries();
  std::vector<store::CategoryEntry> one(all.begin(), all.begin() + 1);
  store::TablesFile longTables = tablesExpected();
  store::TablesFile shortTables = longTables;
  shortTables.grades.resize(1);
  shortTables.mintMarks.clear();
  shortTables.varieties = {"Doubled die"};

  struct Case {
    const char* file;
    Bytes oldImage;
    Bytes newData;
    std::int64_t at;
    std::function<void(const Bytes&)> check;
  };
  const Case cases[] = {
      {store::files::kCategory, categoryImage(all, true), categoryImage(one, true), 1,
       [&](const Bytes& b) {
         expectSameList(store::parseCategoryFile(b, 2, store::files::kCategory), one);
       }},
      {store::files::kTables, store::serializeTablesFile(longTables),
       store::serializeTables(shortTables.grades, shortTables.mintMarks, shortTables.varieties), 17,
       [&](const Bytes& b) {
         expectSameTables(store::parseTablesFile(b, store::files::kTables), shortTables);
       }},
      {store::files::kDescriptionIndex, bytesOf(fixtures::ByteWriter().i16(3).i32(1).i32(4).i32(7)),
       bytesOf(fixtures::ByteWriter().i16(1).i32(9)), 1,
       [&](const Bytes& b) {
         EXPECT_EQ(store::parseDescriptionIndex(b, store::files::kDescriptionIndex),
                   (std::vector<std::int32_t>{9}));
       }},
      {store::files::kNotesIndex,
       bytesOf(fixtures::ByteWriter().i16(2).i32(1).counted("Lincoln").i32(9).counted("Buffalo")),
       bytesOf(fixtures::ByteWriter().i16(1).i32(30).counted("Jefferson")), 1,
       [&](const Bytes& b) {
         auto n = store::parseNotesIndex(b, store::files::kNotesIndex);
         expectSameList(n.notes, {{30, "Jefferson"}});
         EXPECT_EQ(n.endPosition, 2 + 4 + 2 + 9 + 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_LT(c.newData.size() + static_cast<std::size_t>(c.at - 1), c.oldImage.size());
    fixtures::TempDir dir;
    dir.write(c.file, c.oldImage);
    {
      store::ByteFile f;
      f.open(dir / c.file);
      f.seek(c.at);
      f.writeRaw(std::span<const std::uint8_t>(c.newData));
    }
    const Bytes now = dir.read(c.file);
    EXPECT_EQ(now.size(), c.oldImage.size());
    c.check(now);
  }
}

}  // namespace
