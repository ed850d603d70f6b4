// The file work of the catalogue windows: the category table saved whole with
// a new entry's pieces, description texts changed where they stand, and the
// coin list changed coin by coin; each with a failure at every write.

#include <gtest/gtest.h>

#include <functional>

#include "Helpers.h"
#include "fixtures/ByteWriter.h"
#include "store/CatalogueEdit.h"
#include "store/Check.h"
#include "store/Error.h"
#include "store/FileCatalog.h"
#include "store/Files.h"

namespace {

using store::CategoryEntry;
namespace files = store::files;

std::string problems(const std::filesystem::path& dir) {
  std::string out;
  for (const auto& p : store::checkDataSet(dir).lines) out += p + "\n";
  return out;
}

// The standard catalogue with real texts, and two more types so that moves
// have room.
fixtures::DataSetBuilder catalogue() {
  fixtures::DataSetBuilder b = dstest::standardCatalogue();
  b.categories[0].grading = "Twenty characters!!!";
  b.categories[0].history = "The wheat reverse";
  b.categories[1].typeNotes = "Memorial building\r\non the reverse";
  b.category({.desc = "Dimes", .type = "Mercury", .typeYears = "1916-1945"});
  b.category({.desc = "Dimes", .type = "Roosevelt", .typeYears = "1946-     "});
  return b;
}

// A started data set on the catalogue; restart() starts a new one on the same
// files, as the next run of the program would.
struct Fixture : dstest::StartedFixture {
  explicit Fixture(fixtures::DataSetBuilder b = catalogue()) : StartedFixture(std::move(b)) {}
  std::vector<int> years() {
    std::vector<int> y;
    for (const auto& c : ds().coinList) y.push_back(c.Year);
    return y;
  }
};

// Runs `op` with a failure injected at its first write, then its second, and
// so on until it gets through; after each failure `after` looks at the files
// (the program carries on). A crash at each change to the disk is the crash
// harness's (tests/crash).
void atEveryWrite(const std::function<void(Fixture&)>& op, const std::function<void(Fixture&)>& after) {
  for (int n = 0;; ++n) {
    Fixture f;
    store::faults::failWritesAfter(n);
    bool failed = false;
    try {
      op(f);
    } catch (const store::StoreError&) {
      failed = true;
    }
    store::faults::clear();
    after(f);
    if (!failed) break;
    ASSERT_LT(n, 200) << "the operation never got through";
  }
}

// --- the category table ---------------------------------------------------------------

CategoryEntry dimes(const store::DataSet& ds) {
  CategoryEntry e;
  e.CATdesc = "Half Dimes";
  e.CATyrs = "1829-1873";
  e.TYPE = "Seated Liberty";
  e.TYPEyrs = "1837-1873";
  e.SER = static_cast<std::int16_t>(ds.highestSER + 1);
  e.SEQ = static_cast<std::int16_t>(ds.countAsLoaded + 1);
  e.country = 0;
  e.skip = 1;
  e.defaultPrice = 12.5f;
  e.obverseFile = "SEATED.BMP";
  return e;
}

void addDimes(Fixture& f) {
  std::vector<CategoryEntry> t = f.ds().categories;
  t.push_back(dimes(f.ds()));
  store::saveCategoryTable(f.ds(), t, t.size() - 1);
}

TEST(CategoryTable, AnAddedEntryGetsThreeEmptyTextsAndAPlaceholderCoinBeforeTheFileNamesThem) {
  Fixture f;
  auto& ds = f.ds();
  const std::vector<std::uint8_t> before = f.s.dir.read(files::kCategory);
  const std::int32_t counter = ds.coinCounter;
  const std::int32_t records = ds.coinFile.recordCount();
  const std::size_t texts = ds.descriptionIndex.size();
  const std::int16_t ser = static_cast<std::int16_t>(ds.highestSER + 1);
  addDimes(f);

  EXPECT_EQ(ds.coinCounter, counter + 1);
  store::ByteFile tables;
  tables.open(f.s.dir / files::kTables);
  EXPECT_EQ(tables.readLongAt(1), counter + 1);
  ASSERT_EQ(ds.coinFile.recordCount(), records + 1);
  store::CoinRecord p = store::CoinRecord::decode(ds.coinFile.read(records + 1).data());
  EXPECT_TRUE(p.isPlaceholder());
  EXPECT_EQ(p.SER, ser);
  EXPECT_EQ(p.Unique, counter);
  ASSERT_EQ(ds.descriptionIndex.size(), texts + 3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(store::readDescription(ds, static_cast<int>(texts) + k), "");

  // The file: the old entries as they were, the new one in the layout.
  fixtures::ByteWriter w;
  w.i16(6);
  w.raw(std::string(before.begin() + 2, before.end()));
  w.counted("Half Dimes").text("1829-1873", 9).counted("Seated Liberty").text("1837-1873", 9);
  w.i16(records + 1).i16(static_cast<int>(texts) + 1).i16(static_cast<int>(texts) + 2).i16(static_cast<int>(texts) + 3);
  w.i16(ser).i16(0).i16(0).i16(1).i16(0).f32(12.5f).f32(0).f32(0).text("SEATED.BMP", 12).blanks(12).blanks(10).blanks(10);
  EXPECT_EQ(f.s.dir.read(files::kCategory), w.bytes());
  ASSERT_EQ(ds.categoryCount(), 6);
  EXPECT_EQ(ds.categories[5].TYPE, "Seated Liberty");
  EXPECT_EQ(ds.categories[5].CPOS, static_cast<std::int16_t>(before.size() + 1 + 12 + 9 + 16 + 9 + 10));
  EXPECT_EQ(problems(f.s.dir.path()), "");
}

TEST(CategoryTable, AMovedEntryIsSavedInItsNewPlace) {
  struct Case {
    int from, to;
    std::vector<int> seq;         // SEQ at indexes 0..4 before the save
    std::vector<std::string> types;  // file order after it
  } cases[] = {
      {5, 2, {1, 2, 4, 5, 3}, {"Lincoln Wheat", "Lincoln Memorial", "Roosevelt", "Jefferson", "Mercury"}},
      {3, 0, {2, 3, 1, 4, 5}, {"Jefferson", "Lincoln Wheat", "Lincoln Memorial", "Mercury", "Roosevelt"}},
      {1, 4, {4, 1, 2, 3, 5}, {"Lincoln Memorial", "Jefferson", "Mercury", "Lincoln Wheat", "Roosevelt"}},
  };
  for (const auto& c : cases) {
    Fixture f;
    std::vector<CategoryEntry> t = f.ds().categories;
    store::resequenceCategories(t, c.from, c.to);
    std::vector<int> seq;
    for (const auto& e : t) seq.push_back(e.SEQ);
    EXPECT_EQ(seq, c.seq) << c.from << " after " << c.to;
    auto ordered = store::inSequenceOrder(t);
    ASSERT_TRUE(ordered);
    store::saveCategoryTable(f.ds(), *ordered, std::nullopt);
    f.restart();
    std::vector<std::string> types;
    for (const auto& e : f.ds().categories) types.push_back(e.TYPE);
    EXPECT_EQ(types, c.types) << c.from << " after " << c.to;
    EXPECT_EQ(problems(f.s.dir.path()), "");
  }
  Fixture f;
  std::vector<CategoryEntry> t = f.ds().categories;
  EXPECT_THROW(store::resequenceCategories(t, 3, 2), store::StoreError);
  t[1].SEQ = 1;
  EXPECT_FALSE(store::inSequenceOrder(t));
}

TEST(CategoryTable, ATableTheFileCannotHoldIsRefusedBeforeAnyWrite) {
  Fixture f;
  std::vector<CategoryEntry> t = f.ds().categories;
  CategoryEntry e = dimes(f.ds());
  e.CATdesc = std::string(32300, 'x');
  t.push_back(e);
  const auto sizes = [&] {
    std::vector<std::int64_t> v;
    for (const char* n : {files::kCategory, files::kDescription, files::kDescriptionIndex, files::kCoin, files::kTables})
      v.push_back(f.s.dir.size(n));
    return v;
  };
  const auto before = sizes();
  EXPECT_THROW(store::saveCategoryTable(f.ds(), t, t.size() - 1), store::StoreError);
  EXPECT_EQ(sizes(), before);

  f.ds().coinCounter = 32768;
  t.back().CATdesc = "Half Dimes";
  try {
    store::saveCategoryTable(f.ds(), t, t.size() - 1);
    ADD_FAILURE() << "a new entry without a coin number was saved";
  } catch (const store::StoreError& err) {
    EXPECT_NE(err.text().find("32,767"), std::string::npos) << err.text();
  }
  EXPECT_EQ(sizes(), before);
}

TEST(CategoryTable, SavingStoppedAtAnyWriteLeavesASoundDataSet) {
  atEveryWrite(addDimes, [](Fixture& f) {
    EXPECT_EQ(problems(f.s.dir.path()), "");
    // Either the old table or the new one, never a category file cut short.
    f.restart();
    EXPECT_TRUE(f.ds().categoryCount() == 5 || f.ds().categoryCount() == 6);
    EXPECT_TRUE(f.ds().loadProblems().empty());
  });
}

// --- description texts -------------------------------------------------------------------

std::vector<std::string> allTexts(store::DataSet& ds) {
  std::vector<std::string> out;
  for (int k = 1; k <= static_cast<int>(ds.descriptionIndex.size()); ++k) {
    auto t = store::readDescription(ds, k);
    out.push_back(t ? *t : "<does not open>");
  }
  return out;
}

TEST(Descriptions, SameLengthAndShorterAreWrittenWhereTheyStand) {
  struct Case {
    const char* text;
    const char* reads;
  } cases[] = {{"Graded by the strike", "Graded by the strike"}, {"Fine.", "Fine."}, {"", ""}};
  for (const auto& c : cases) {
    Fixture f;
    const std::int64_t size = f.s.dir.size(files::kDescription);
    std::vector<std::string> expected = allTexts(f.ds());
    expected[0] = c.reads;
    store::changeDescription(f.ds(), 1, c.text);
    EXPECT_EQ(f.s.dir.size(files::kDescription), size) << c.text;
    f.restart();
    EXPECT_EQ(allTexts(f.ds()), expected) << c.text;
    // The stored length stays: the entry keeps its room.
    EXPECT_EQ(f.ds().descriptionFile.readIntAt(f.ds().descriptionIndex[0]), 20);
  }
}

TEST(Descriptions, AGrownFirstTextMovesEveryLaterText) {
  Fixture f;
  const std::int64_t size = f.s.dir.size(files::kDescription);
  std::vector<std::string> expected = allTexts(f.ds());
  expected[0] = "Twenty characters!!! and more";
  store::changeDescription(f.ds(), 1, expected[0]);
  EXPECT_EQ(f.s.dir.size(files::kDescription), size + 9);
  EXPECT_EQ(allTexts(f.ds()), expected);
  f.restart();
  EXPECT_EQ(allTexts(f.ds()), expected);
  EXPECT_EQ(problems(f.s.dir.path()), "");
}

TEST(Descriptions, AGrowStoppedAtAnyWriteLeavesEveryTextOldOrNew) {
  const std::string grown = "Twenty characters!!! grown by far more than its room";
  std::vector<std::string> old;
  {
    Fixture f;
    old = allTexts(f.ds());
  }
  atEveryWrite([&](Fixture& f) { store::changeDescription(f.ds(), 1, grown); },
               [&](Fixture& f) {
                 f.restart();
                 std::vector<std::string> now = allTexts(f.ds());
                 ASSERT_EQ(now.size(), old.size());
                 EXPECT_TRUE(now[0] == old[0] || now[0] == grown) << now[0];
                 for (std::size_t k = 1; k < old.size(); ++k) EXPECT_EQ(now[k], old[k]) << "text " << k + 1;
                 EXPECT_EQ(problems(f.s.dir.path()), "");
               });
}

// --- the coin list ---------------------------------------------------------------------------

TEST(CoinListEdit, TheFirstCoinTakesThePlaceholderAndTheNextANewRecordAndNumber) {
  Fixture f;
  auto& ds = f.ds();
  ds.selectCategory(2);  // Jefferson: its placeholder only
  const std::int16_t placeholder = ds.currentCategory().firstCoin;
  const std::int32_t unique = store::CoinRecord::decode(ds.coinFile.read(placeholder).data()).Unique;
  const std::int32_t records = ds.coinFile.recordCount();
  const std::int32_t counter = ds.coinCounter;

  store::addCoin(ds, {.Year = 1938, .MM = 1, .Desc = 1, .exists = 2, .Mintage = 19496000});
  ASSERT_EQ(ds.coinList.size(), 1u);
  EXPECT_EQ(ds.coinList[0].record, placeholder);
  EXPECT_EQ(ds.coinList[0].Unique, unique);
  EXPECT_EQ(ds.coinFile.recordCount(), records);
  EXPECT_EQ(ds.coinCounter, counter);

  store::addCoin(ds, {.Year = 1939, .Mintage = 120615000});
  ASSERT_EQ(ds.coinList.size(), 2u);
  EXPECT_EQ(ds.coinList[1].record, records + 1);
  EXPECT_EQ(ds.coinList[1].Unique, counter);
  EXPECT_EQ(ds.coinCounter, counter + 1);

  f.restart();
  f.ds().selectCategory(2);
  ASSERT_EQ(f.ds().coinList.size(), 2u);
  const auto& c = f.ds().coinList;
  EXPECT_EQ(c[0].Year, 1938);
  EXPECT_EQ(c[0].MM, 1);
  EXPECT_EQ(c[0].Desc, 1);
  EXPECT_EQ(c[0].exists, 2);
  EXPECT_EQ(c[0].Mintage, 19496000);
  EXPECT_EQ(c[0].NKey, c[1].record);
  EXPECT_EQ(c[1].PKey, c[0].record);
  EXPECT_EQ(f.ds().coinCounter, counter + 1);
  EXPECT_EQ(problems(f.s.dir.path()), "");
}

TEST(CoinListEdit, MovesRelinkTheChain) {
  struct Case {
    int from, to;
    std::vector<int> years;
  } cases[] = {
      {3, 1, {1, 3, 2, 4}}, {2, 0, {2, 1, 3, 4}}, {1, 4, {2, 3, 4, 1}}, {4, 2, {1, 2, 4, 3}}, {4, 0, {4, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    Fixture f;
    auto& ds = f.ds();
    ds.selectCategory(4);  // Roosevelt, given four coins
    for (int y = 1; y <= 4; ++y) store::addCoin(ds, {.Year = static_cast<std::int16_t>(y)});
    store::moveCoin(ds, c.from, c.to);
    EXPECT_EQ(f.years(), c.years) << c.from << " after " << c.to;
    f.restart();
    f.ds().selectCategory(4);
    EXPECT_EQ(f.years(), c.years) << c.from << " after " << c.to;
    EXPECT_EQ(problems(f.s.dir.path()), "") << c.from << " after " << c.to;
  }
}

TEST(CoinListEdit, DeletingTheOnlyCoinLeavesAPlaceholderThatTheNextCoinTakes) {
  Fixture f;
  auto& ds = f.ds();
  ds.selectCategory(2);
  store::addCoin(ds, {.Year = 1938});
  const std::int32_t record = ds.coinList[0].record;
  store::deleteCoin(ds, 0);
  EXPECT_EQ(ds.currentCategory().CNT, 0);
  EXPECT_TRUE(ds.coinList.empty());
  EXPECT_EQ(problems(f.s.dir.path()), "");
  store::addCoin(ds, {.Year = 1940});
  ASSERT_EQ(ds.coinList.size(), 1u);
  EXPECT_EQ(ds.coinList[0].record, record);
  EXPECT_EQ(problems(f.s.dir.path()), "");
}

TEST(CoinListEdit, DeletingAPricedCoinCountsItsPricesDead) {
  Fixture f;
  auto& ds = f.ds();
  ds.selectCategory(0);  // Lincoln Wheat: its first coin has a price of 12.50 and one of 0
  const store::PriceHeader before = ds.priceHeader;
  const std::int32_t follower = ds.coinList[1].record;
  store::deleteCoin(ds, 0);
  EXPECT_EQ(ds.priceHeader.Z, before.Z + 1);
  EXPECT_EQ(ds.priceHeader.C, before.C - 1);
  EXPECT_EQ(ds.currentCategory().firstCoin, follower);
  EXPECT_EQ(f.years(), (std::vector<int>{1909, 1955}));
  store::ByteFile price;
  price.open(f.s.dir / files::kPrice);
  EXPECT_EQ(price.readLongAt(5), before.Z + 1);
  EXPECT_EQ(price.readLongAt(9), before.C - 1);
  EXPECT_EQ(problems(f.s.dir.path()), "");
}

TEST(CoinListEdit, AMintageIsWrittenIntoItsRecord) {
  Fixture f;
  f.ds().selectCategory(0);
  const std::int64_t size = f.s.dir.size(files::kCoin);
  store::changeMintage(f.ds(), 2, 20001.5);
  EXPECT_EQ(f.s.dir.size(files::kCoin), size);
  f.restart();
  f.ds().selectCategory(0);
  EXPECT_EQ(f.ds().coinList[2].Mintage, 20001.5);
}

TEST(CoinListEdit, AnAdditionOrDeletionStoppedAtAnyWriteLeavesEveryChainSound) {
  const auto sound = [](std::size_t before, std::size_t after) {
    return [=](Fixture& f) {
      EXPECT_EQ(problems(f.s.dir.path()), "");
      const std::size_t n = f.ds().currentCategory().CNT;
      EXPECT_TRUE(n == before || n == after) << n;
      // The screen's list is the disk's.
      f.ds().LoadCoinList();
      EXPECT_EQ(f.ds().coinList.size(), n);
    };
  };
  atEveryWrite(
      [](Fixture& f) {
        f.ds().selectCategory(0);
        store::addCoin(f.ds(), {.Year = 1914, .MM = 1, .Mintage = 1193000});
      },
      sound(3, 4));
  atEveryWrite(
      [](Fixture& f) {
        f.ds().selectCategory(0);
        store::deleteCoin(f.ds(), 0);
      },
      sound(3, 2));
  atEveryWrite(
      [](Fixture& f) {
        f.ds().selectCategory(0);
        store::moveCoin(f.ds(), 3, 0);
      },
      sound(3, 3));
}

}  // namespace
