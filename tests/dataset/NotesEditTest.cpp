// The notes changed without the window: texts in place and grown, notes added,
// re-titled and deleted, each read back from the files, and each with a
// failure at every write and a start-up after it that opens every note.

#include <gtest/gtest.h>

#include <functional>

#include "Helpers.h"
#include "fixtures/ByteWriter.h"
#include "store/Check.h"
#include "store/Error.h"
#include "store/FileCatalog.h"
#include "store/Files.h"
#include "store/NotesEdit.h"

namespace {

namespace files = store::files;
using Bytes = std::vector<std::uint8_t>;

std::string problems(const std::filesystem::path& dir) {
  std::string out;
  for (const auto& p : store::checkDataSet(dir).lines) out += p + "\n";
  return out;
}

fixtures::DataSetBuilder threeNotes() {
  fixtures::DataSetBuilder b = dstest::standardCatalogue();
  b.note("Dealers", "Main Street Coins\r\nBob's Bullion");
  b.note("Shows", "Baltimore in March");
  b.note("Wants", "1909-S VDB");
  return b;
}

struct Fixture : dstest::StartedFixture {
  explicit Fixture(fixtures::DataSetBuilder b = threeNotes()) : StartedFixture(std::move(b)) {}
  // Key and text of every note, as a reader finds them.
  std::vector<std::pair<std::string, std::string>> notes() {
    std::vector<std::pair<std::string, std::string>> out;
    for (int k = 0; k < static_cast<int>(ds().notesIndex.size()); ++k) {
      auto t = store::readNote(ds(), k);
      out.emplace_back(ds().notesIndex[static_cast<std::size_t>(k)].key, t ? *t : "<does not open>");
    }
    return out;
  }
};

using Notes = std::vector<std::pair<std::string, std::string>>;

// Runs `op` with a failure at its first write, its second, ... until it gets
// through; after each, a start-up on the files and `after` with the notes it
// finds. (A crash at each change to the disk is the crash harness's,
// tests/crash.)
void atEveryWrite(const std::function<void(Fixture&)>& op, const std::function<void(const Notes&)>& after) {
  for (int n = 0;; ++n) {
    Fixture f;
    store::faults::failWritesAfter(n);
    bool failed = false;
    try {
      op(f);
    } catch (const store::StoreError&) {
      failed = true;
    }
    // Without a crash the window goes on with what memory holds: the disk's.
    Notes inMemory = f.notes();
    store::faults::clear();
    f.restart();
    EXPECT_EQ(f.notes(), inMemory) << "failure after " << n << " writes";
    SCOPED_TRACE("failure after writes: " + std::to_string(n));
    after(f.notes());
    EXPECT_EQ(problems(f.s.dir.path()), "");
    if (!failed) break;
    ASSERT_LT(n, 100) << "the operation never got through";
  }
}

TEST(NotesEdit, TextsKeepTheirRoomWhenTheyDoNotGrow) {
  // "Baltimore in March" has 18 bytes.
  struct Case {
    std::string text;
    std::string stored;  // what the entry holds afterwards
  } cases[] = {
      {"Baltimore in April", "Baltimore in April"},          // same length
      {"Baltimore", "Baltimore" + std::string(9, ' ')},       // shorter: padded to the stored length
      {"", std::string(18, ' ')},                             // empty: one blank, padded
  };
  for (const auto& c : cases) {
    Fixture f;
    const Bytes before = f.s.dir.read(files::kNotes);
    const Bytes index = f.s.dir.read(files::kNotesIndex);
    store::changeNoteText(f.ds(), 1, c.text);
    f.restart();
    Notes n = f.notes();
    EXPECT_EQ(n[1].second, c.stored) << c.text;
    EXPECT_EQ(f.s.dir.size(files::kNotes), static_cast<std::int64_t>(before.size())) << c.text;
    EXPECT_EQ(f.s.dir.read(files::kNotesIndex), index) << c.text;
  }
}

TEST(NotesEdit, GrowingTheFirstOfThreeMovesTheOthersAndTheirPositions) {
  Fixture f;
  const Notes before = f.notes();
  const std::int64_t size = f.s.dir.size(files::kNotes);
  const std::string grown = before[0].second + "0123456789";
  store::changeNoteText(f.ds(), 0, grown);

  EXPECT_EQ(f.s.dir.size(files::kNotes), size + 10);
  // The index as written from the layout: same count and keys, the later
  // positions 10 bytes up.
  const long p1 = 1;
  const long p2 = p1 + 2 + static_cast<long>(before[0].second.size());
  const long p3 = p2 + 2 + static_cast<long>(before[1].second.size());
  fixtures::ByteWriter index;
  index.i16(3).i32(p1).counted("Dealers").i32(p2 + 10).counted("Shows").i32(p3 + 10).counted("Wants");
  EXPECT_EQ(f.s.dir.read(files::kNotesIndex), index.bytes());
  Notes expected = before;
  expected[0].second = grown;
  EXPECT_EQ(f.notes(), expected);
  f.restart();
  EXPECT_EQ(f.notes(), expected);
  EXPECT_EQ(problems(f.s.dir.path()), "");
}

TEST(NotesEdit, ANewNoteIsAppendedAndIndexedAfterTheLast) {
  Fixture f;
  const Bytes notes = f.s.dir.read(files::kNotes);
  const Bytes index = f.s.dir.read(files::kNotesIndex);
  store::addNote(f.ds(), "Empty", "");
  store::addNote(f.ds(), "Grading", "Sharp strike");

  fixtures::ByteWriter texts;
  texts.counted(" ").counted("Sharp strike");
  Bytes expectedNotes = notes;
  expectedNotes.insert(expectedNotes.end(), texts.bytes().begin(), texts.bytes().end());
  EXPECT_EQ(f.s.dir.read(files::kNotes), expectedNotes);
  fixtures::ByteWriter triples;
  triples.i32(static_cast<long>(notes.size()) + 1).counted("Empty").i32(static_cast<long>(notes.size()) + 4)
      .counted("Grading");
  Bytes expectedIndex = index;
  expectedIndex[0] = 5;
  expectedIndex.insert(expectedIndex.end(), triples.bytes().begin(), triples.bytes().end());
  EXPECT_EQ(f.s.dir.read(files::kNotesIndex), expectedIndex);
  f.restart();
  EXPECT_EQ(f.notes().back(), (std::pair<std::string, std::string>{"Grading", "Sharp strike"}));
}

TEST(NotesEdit, TheFirstNoteOfANewDataSetStartsBothFiles) {
  Fixture f(dstest::standardCatalogue());
  ASSERT_TRUE(f.ds().notesIndex.empty());
  store::addNote(f.ds(), "First", "A text");
  fixtures::ByteWriter texts, index;
  texts.counted("A text");
  index.i16(1).i32(1).counted("First");
  EXPECT_EQ(f.s.dir.read(files::kNotes), texts.bytes());
  EXPECT_EQ(f.s.dir.read(files::kNotesIndex), index.bytes());
}

TEST(NotesEdit, NewKeysAndDeletionsRewriteTheIndexWithoutShorteningIt) {
  Fixture f;
  const Bytes notes = f.s.dir.read(files::kNotes);
  const std::int64_t size = f.s.dir.size(files::kNotesIndex);
  store::changeNoteKey(f.ds(), 2, "Want list for the Lincoln cents");
  EXPECT_EQ(f.s.dir.size(files::kNotesIndex), size + 26);
  store::deleteNote(f.ds(), 0);
  store::deleteNote(f.ds(), 0);
  EXPECT_EQ(f.s.dir.size(files::kNotesIndex), size + 26);
  EXPECT_EQ(f.s.dir.read(files::kNotes), notes);  // the texts stay until a compression
  f.restart();
  EXPECT_EQ(f.notes(), (Notes{{"Want list for the Lincoln cents", "1909-S VDB"}}));

  // The only note deleted: a valid index that counts none.
  store::deleteNote(f.ds(), 0);
  EXPECT_EQ(f.ds().notesIndex.size(), 0u);
  EXPECT_EQ(f.ds().notesIndexEnd, 3);
  const Bytes index = f.s.dir.read(files::kNotesIndex);
  EXPECT_EQ(index[0] | index[1] << 8, 0);
  EXPECT_EQ(static_cast<std::int64_t>(index.size()), size + 26);
  f.restart();
  EXPECT_TRUE(f.notes().empty());
  EXPECT_EQ(problems(f.s.dir.path()), "");
}

TEST(NotesEdit, EveryChangeIsToldToTheViews) {
  Fixture f;
  std::vector<std::pair<store::NotesChange::Kind, int>> told;
  const int id = f.ds().notesListeners.add([&](const store::NotesChange& c) { told.emplace_back(c.kind, c.index); });
  using K = store::NotesChange::Kind;
  store::changeNoteText(f.ds(), 1, "x");
  store::addNote(f.ds(), "k", "t");
  store::changeNoteKey(f.ds(), 3, "key");
  store::deleteNote(f.ds(), 0);
  f.ds().notesListeners.remove(id);
  store::deleteNote(f.ds(), 0);
  EXPECT_EQ(told, (std::vector<std::pair<K, int>>{{K::Text, 1}, {K::Added, 3}, {K::Key, 3}, {K::Deleted, 0}}));
}

TEST(NotesEdit, AGrowStoppedAtAnyWriteLeavesEveryNoteOldOrNew) {
  Notes old;
  {
    Fixture f;
    old = f.notes();
  }
  const std::string grown = old[0].second + " and a good deal more than the room it had";
  atEveryWrite([&](Fixture& f) { store::changeNoteText(f.ds(), 0, grown); },
               [&](const Notes& now) {
                 ASSERT_EQ(now.size(), old.size());
                 EXPECT_TRUE(now[0].second == old[0].second || now[0].second == grown) << now[0].second;
                 for (std::size_t k = 1; k < old.size(); ++k) EXPECT_EQ(now[k], old[k]) << "note " << k + 1;
               });
}

TEST(NotesEdit, AnAdditionStoppedAtAnyWriteLeavesTheOldNotesOrAllOfThem) {
  Notes old;
  {
    Fixture f;
    old = f.notes();
  }
  Notes added = old;
  added.emplace_back("Mints", "Denver and San Francisco");
  atEveryWrite([&](Fixture& f) { store::addNote(f.ds(), "Mints", "Denver and San Francisco"); },
               [&](const Notes& now) { EXPECT_TRUE(now == old || now == added); });
}

TEST(NotesEdit, ADeletionOrNewKeyStoppedAtAnyWriteLeavesTheOldIndexOrTheNew) {
  Notes old;
  {
    Fixture f;
    old = f.notes();
  }
  Notes deleted = {old[0], old[2]};
  atEveryWrite([&](Fixture& f) { store::deleteNote(f.ds(), 1); },
               [&](const Notes& now) { EXPECT_TRUE(now == old || now == deleted); });
  Notes retitled = old;
  retitled[1].first = "Coin shows of the year";
  atEveryWrite([&](Fixture& f) { store::changeNoteKey(f.ds(), 1, "Coin shows of the year"); },
               [&](const Notes& now) { EXPECT_TRUE(now == old || now == retitled); });
}

}  // namespace
