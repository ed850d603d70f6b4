// Damaged files: a file shorter than its header, a text whose length runs past
// the end, a negative count, a count larger than the file can hold. Every
// reader answers with a StoreError naming the file, never a crash, a hang or a
// huge allocation, and reading leaves the file as it was and creates nothing.

#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "StoreTestSupport.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/TempDir.h"
#include "store/CatalogueFiles.h"
#include "store/Error.h"
#include "store/FileCatalog.h"
#include "store/UserOptions.h"

namespace {

using storetest::Bytes;
using storetest::bytesOf;
using fixtures::ByteWriter;
namespace files = store::files;

using Parse = std::function<void(std::span<const std::uint8_t>, const std::string&)>;

Parse category(int version) {
  return [version](auto image, const std::string& file) { store::parseCategoryFile(image, version, file); };
}
const Parse tables = [](auto image, const std::string& file) { store::parseTablesFile(image, file); };
const Parse templates = [](auto image, const std::string& file) { store::parseTemplateFile(image, file); };
const Parse descriptionIndex = [](auto image, const std::string& file) {
  store::parseDescriptionIndex(image, file);
};
const Parse notesIndex = [](auto image, const std::string& file) { store::parseNotesIndex(image, file); };
const Parse comments = [](auto image, const std::string& file) { store::parseCommentFile(image, file); };
const Parse userOptions = [](auto image, const std::string& file) { store::parseUserOptions(image, file); };

ByteWriter categoryEntry(ByteWriter w, bool full) {
  w.counted("Small Cents").text("1856-1909", 9).counted("Lincoln").text("1909-", 9);
  w.i16(1).i16(1).i16(2).i16(3).i16(1).i16(0);
  if (full) w.zeros(6).zeros(12).blanks(44);
  return w;
}
Bytes categoryFile(int n, int written, bool full) {
  ByteWriter w;
  w.i16(n);
  for (int i = 0; i < written; ++i) w = categoryEntry(std::move(w), full);
  return bytesOf(w);
}
Bytes cut(Bytes b, std::size_t fewer) {
  b.resize(b.size() - fewer);
  return b;
}
ByteWriter tablesHeader() { return ByteWriter().i32(100).zeros(12); }

struct BadCase {
  const char* what;
  const char* file;
  Parse parse;
  Bytes image;
};

std::vector<BadCase> badCases() {
  const Bytes optionsImage = bytesOf(storetest::optionsFixture("Courier"));
  return {
      // category file
      {"category: shorter than its count", files::kCategory, category(2), {0x05}},
      {"category: negative count", files::kCategory, category(2),
       bytesOf(categoryEntry(ByteWriter().i16(-1), true))},
      {"category: absurd count", files::kCategory, category(2), categoryFile(32767, 1, true)},
      {"category: one entry more than written", files::kCategory, category(2), categoryFile(3, 2, true)},
      {"category: name runs past the end", files::kCategory, category(2),
       bytesOf(ByteWriter().i16(1).i16(200).raw("Small Cents").zeros(100))},
      {"category: negative text length", files::kCategory, category(0),
       bytesOf(ByteWriter().i16(1).i16(-3).zeros(100))},
      {"category: version-0 file read in the full form", files::kCategory, category(2),
       categoryFile(2, 2, false)},
      {"category: last entry cut short", files::kCategory, category(2), cut(categoryFile(2, 2, true), 3)},
      // tables file
      {"tables: shorter than the counter", files::kTables, tables, {1, 2, 3}},
      {"tables: cut inside the reserved longs", files::kTables, tables, Bytes(10, 0)},
      {"tables: negative grade count", files::kTables, tables,
       bytesOf(tablesHeader().i16(-2).zeros(40))},
      {"tables: absurd grade count", files::kTables, tables,
       bytesOf(tablesHeader().i16(32767).i16(1).i16(5).raw("PR-65"))},
      {"tables: negative grade length", files::kTables, tables,
       bytesOf(tablesHeader().i16(1).i16(1).i16(-5).raw("PR-65").zeros(20))},
      {"tables: grade text runs past the end", files::kTables, tables,
       bytesOf(tablesHeader().i16(1).i16(1).i16(40).raw("PR-65"))},
      {"tables: negative mint mark count", files::kTables, tables,
       bytesOf(tablesHeader().i16(0).i16(-1).zeros(20))},
      {"tables: mint mark text runs past the end", files::kTables, tables,
       bytesOf(tablesHeader().i16(0).i16(1).text("D", 2).i16(30).raw("Den"))},
      {"tables: absurd variety count", files::kTables, tables,
       bytesOf(tablesHeader().i16(0).i16(0).i16(20000).counted("a"))},
      // grade template file
      {"template: grades run past the end", files::kTemplate, templates,
       bytesOf(ByteWriter().i16(2).i16(1).i16(5).i16(3).i16(2))},
      {"template: negative length", files::kTemplate, templates, bytesOf(ByteWriter().i16(-1).i16(0))},
      // description index
      {"description index: shorter than its count", files::kDescriptionIndex, descriptionIndex, {3}},
      {"description index: negative count", files::kDescriptionIndex, descriptionIndex,
       bytesOf(ByteWriter().i16(-1).i32(1))},
      {"description index: absurd count", files::kDescriptionIndex, descriptionIndex,
       bytesOf(ByteWriter().i16(30000).i32(1).i32(4))},
      {"description index: one position short", files::kDescriptionIndex, descriptionIndex,
       bytesOf(ByteWriter().i16(3).i32(1).i32(4).i16(7))},
      // notes index
      {"notes index: shorter than its count", files::kNotesIndex, notesIndex, {1}},
      {"notes index: negative count", files::kNotesIndex, notesIndex,
       bytesOf(ByteWriter().i16(-3).i32(1).counted("a"))},
      {"notes index: absurd count", files::kNotesIndex, notesIndex,
       bytesOf(ByteWriter().i16(5000).i32(1).counted("Lincoln"))},
      {"notes index: key runs past the end", files::kNotesIndex, notesIndex,
       bytesOf(ByteWriter().i16(1).i32(1).i16(50).raw("Lincoln"))},
      {"notes index: negative key length", files::kNotesIndex, notesIndex,
       bytesOf(ByteWriter().i16(1).i32(1).i16(-7).raw("Lincoln"))},
      // comment file
      {"comments: shorter than its count", files::kComment, comments, {2}},
      {"comments: negative count", files::kComment, comments,
       bytesOf(ByteWriter().i16(-1).i16(6).i16(1).i32(0))},
      {"comments: absurd count", files::kComment, comments,
       bytesOf(ByteWriter().i16(20000).i16(6).i16(1).i32(0))},
      {"comments: length below the entry header", files::kComment, comments,
       bytesOf(ByteWriter().i16(1).i16(4).i16(1).i32(0).zeros(8))},
      {"comments: negative length", files::kComment, comments,
       bytesOf(ByteWriter().i16(1).i16(-20).i16(1).i32(0).zeros(8))},
      {"comments: text runs past the end", files::kComment, comments,
       bytesOf(ByteWriter().i16(1).i16(6 + 30).i16(1).i32(0).raw("short"))},
      {"comments: one entry more than written", files::kComment, comments,
       bytesOf(ByteWriter().i16(2).i16(6 + 2).i16(1).i32(0).raw("ab"))},
      // user options
      {"options: shorter than its fields", files::kOptions, userOptions, Bytes(10, 0)},
      {"options: last field cut short", files::kOptions, userOptions, cut(optionsImage, 1)},
      {"options: font name runs past the end", files::kOptions, userOptions,
       bytesOf(ByteWriter().i16(0).i16(0).counted("X").i16(0).counted("X").i16(1).i16(90).raw("Courier"))},
      {"options: absurd font name length", files::kOptions, userOptions,
       bytesOf(ByteWriter().i16(0).i16(0).counted("X").i16(0).counted("X").i16(1).i16(32000).zeros(200))},
      {"options: negative reserved text length", files::kOptions, userOptions,
       bytesOf(ByteWriter().i16(0).i16(0).i16(-1).zeros(100))},
  };
}

TEST(BadInput, EveryReaderReportsDamageNamingTheFileAndWritesNothing) {
  for (const auto& c : badCases()) {
    SCOPED_TRACE(c.what);
    fixtures::TempDir dir;
    dir.write(c.file, c.image);
    const Bytes image = storetest::readThroughStore(dir, c.file);
    try {
      c.parse(image, c.file);
      ADD_FAILURE() << "no error";
    } catch (const store::StoreError& e) {
      EXPECT_EQ(e.number(), store::kErrDamaged);
      EXPECT_EQ(e.file(), c.file);
    }
    EXPECT_EQ(dir.read(c.file), c.image);
    EXPECT_EQ(storetest::listDir(dir), std::vector<std::string>{c.file});
  }
}

TEST(BadInput, DamagedOptionsFileIsReportedAndLeftAsItWas) {
  // The loader creates the file only when it is empty; a damaged one it must
  // neither repair nor overwrite with the defaults.
  for (const auto& c : badCases()) {
    if (std::string(c.file) != files::kOptions) continue;
    SCOPED_TRACE(c.what);
    fixtures::TempDir dir;
    dir.write(c.file, c.image);
    store::UserOptions o;
    try {
      store::LoadUserOptions(dir.path(), o);
      ADD_FAILURE() << "no error";
    } catch (const store::StoreError& e) {
      EXPECT_EQ(e.file(), files::kOptions);
    }
    EXPECT_EQ(dir.read(c.file), c.image);
  }
}

TEST(BadInput, MissingFilesReadAsEmptyAndAreNotCreated) {
  fixtures::TempDir dir;
  auto image = [&](const char* name) { return storetest::readThroughStore(dir, name); };
  EXPECT_TRUE(store::parseCategoryFile(image(files::kCategory), 2, files::kCategory).empty());
  auto t = store::parseTablesFile(image(files::kTables), files::kTables);
  EXPECT_EQ(t.coinCounter, 0);
  EXPECT_TRUE(t.grades.empty());
  EXPECT_TRUE(store::parseTemplateFile(image(files::kTemplate), files::kTemplate).empty());
  EXPECT_TRUE(store::parseDescriptionIndex(image(files::kDescriptionIndex), files::kDescriptionIndex).empty());
  EXPECT_TRUE(store::parseNotesIndex(image(files::kNotesIndex), files::kNotesIndex).notes.empty());
  EXPECT_TRUE(store::parseCommentFile(image(files::kComment), files::kComment).empty());
  EXPECT_TRUE(storetest::listDir(dir).empty());
}

}  // namespace
