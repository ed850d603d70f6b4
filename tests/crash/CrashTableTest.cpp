// Every operation that writes, stopped at each of its changes to the disk in
// turn (crash/CrashHarness.h): the next start-up must succeed, the checker
// find nothing but the operation's documented leftovers, and the data set be
// the one before the operation or the one after it.
//
// The table names each operation, the fixture it runs on and what it may
// leave. The store calls are the ones the windows make (the window named in
// the comment) or the tool makes.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iostream>

#include "crash/CrashHarness.h"
#include "dataset/CompressionFixture.h"
#include "dataset/Helpers.h"
#include "fixtures/DataSetBuilder.h"
#include "import/CatalogueImport.h"
#include "import/ImportTestSupport.h"
#include "inventory/InventoryOps.h"
#include "store/Backup.h"
#include "store/CatalogueEdit.h"
#include "store/Compression.h"
#include "store/Error.h"
#include "store/FileCatalog.h"
#include "store/GradeTable.h"
#include "store/NameTables.h"
#include "store/NotesEdit.h"
#include "store/Prices.h"
#include "store/TemplateGrid.h"
#include "store/UserOptions.h"
#include "tools/ToolFixtures.h"

namespace {

using crash::Dirs;
using crash::Leftover;
using crash::Operation;
using store::DataSet;

// --- fixtures ------------------------------------------------------------------------

// The small collection of the tool tests (tools/ToolFixtures.h): three types,
// four coins with prices, a chain of three entries with comments in Lincoln
// Wheat, a want in Jefferson, a deleted record, two vendors, two notes. Import
// files for one record of each kind lie beside it.
void collection(const Dirs& d) {
  tooltest::realisticSet().write(d.data);
  auto put = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(d.data / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  using importtest::Rec;
  put("ONE.CAT", importtest::catFile({importtest::catLine(7, "Half Dollars", "1892-    ", "Franklin", "1948-1963")}));
  put("ONE.IMP", importtest::recordFile("BRENTAX", {{.cat = 7, .year = 1948, .mintage = 3006814}}));
  // Serial 1 (Lincoln Wheat) as a category import leaves it mapped.
  put("WHEAT.IMP", importtest::recordFile("BRENTAX", {{.cat = 1, .year = 1910, .mm = 1, .mintage = 4083000, .mapped = true}}));
  put("WHEAT.MNT", importtest::recordFile("BRENTAX MINTAGE", {{.cat = 1, .year = 1909, .mm = 1, .mintage = 1825000, .mapped = true}}));
}

// The collection of an earlier version (tools/ToolFixtures.h), with the old
// grading service digits at version 0.
void versionZero(const Dirs& d, int version) {
  tooltest::oldVersionSet(version).write(d.data);
  if (version == 0) tooltest::writeOldGradingServiceDigits(d.data);
}

// A collection whose grading services, countries and options the start-up
// writes.
void withoutDefaults(const Dirs& d) {
  tooltest::realisticSet().writeOptions(false).write(d.data);
  std::filesystem::remove(d.data / store::files::kGradingService);
  std::filesystem::remove(d.data / store::files::kCountry);
}

void deadSpace(const Dirs& d) { compresstest::writeDeadSpaceSet(d.data); }

// The collection with a byte of one file set to another value: a link the
// index rebuilds repair.
std::function<void(const Dirs&)> damaged(const char* file, std::size_t offset, char value) {
  return [=](const Dirs& d) {
    collection(d);
    std::fstream f(d.data / file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.put(value);
  };
}

// The collection with three comments of 30,000 bytes more: a comment file of
// more than one 64 KB block, which the inventory open reads block by block.
void longComments(const Dirs& d) {
  fixtures::DataSetBuilder b = tooltest::realisticSet();
  for (int k = 0; k < 3; ++k)
    b.entry({.category = 0, .coin = 0, .qty = 1, .grade = 4, .comment = std::string(30000, static_cast<char>('a' + k))});
  b.write(d.data);
}

// --- the operations' pieces ------------------------------------------------------------

inventory::EntryValues values(std::int16_t qty) {
  inventory::EntryValues v;
  v.quantity = qty;
  v.catalogNo = "C-9";
  v.location = "Tray 4";
  v.purchaseDate = 45200;
  v.purchasePrice = 3.25f;
  v.certNo = "99";
  return v;
}

// An entry or comment operation on the wheat chain, as the entry window runs
// it with Lincoln Wheat current: row 0 the 1909 G-4 with a comment, row 1 the
// 1955 MS-60 on order with an empty comment, row 2 the 1909-D F-12 other
// without one. The operations report a failure in their result, which is
// passed on as the window would show it.
std::function<void(DataSet&, const Dirs&)> onWheat(
    std::function<inventory::OpResult(inventory::InventoryOps&, DataSet&)> f) {
  return [f](DataSet& ds, const Dirs&) {
    ds.selectCategory(0);
    inventory::InventoryOps ops(ds);
    const inventory::OpResult r = f(ops, ds);
    if (!r) throw store::StoreError(r.errorNumber, r.message);
  };
}

int commentSlotOf(DataSet& ds, int row) {
  const std::int16_t number = ds.EntryTable.at(static_cast<std::size_t>(row)).commentNo;
  for (std::size_t k = 0; k < ds.commentIndex.size(); ++k)
    if (ds.commentIndex[k].key == number) return static_cast<int>(k);
  throw std::logic_error("no comment");
}

void saveCategories(DataSet& ds, std::vector<store::CategoryEntry> t, std::optional<std::size_t> added = {}) {
  auto ordered = store::inSequenceOrder(t);
  if (!ordered) throw std::logic_error("not in sequence");
  store::saveCategoryTable(ds, *ordered, added);
}

store::Vendor vendor(const char* name) {
  store::Vendor v;
  v.record.name = store::fixedText(name, 35);
  v.record.city = store::fixedText("Philadelphia", 30);
  v.record.state = "PA";
  v.details.country = 0;
  v.details.comment = store::fixedText("Ships fast.", 300);
  return v;
}

void importNonStop(DataSet& ds, const std::filesystem::path& file) {
  imports::CatalogueImport imp(ds);
  imports::Selection s = imp.select(file);
  if (!s.accepted) throw std::logic_error("import file refused: " + s.msg2 + " " + s.reason);
  imp.setNonStop(true);
  imports::RunResult r = imp.run();
  if (r.failed) throw store::StoreError(EIO, r.boxes.empty() ? "the import failed" : r.boxes.front().text);
  if (r.added != 1) throw std::logic_error("the import added " + std::to_string(r.added) + ": " + r.msg2);
}

void compress(DataSet& ds, store::CompressGroup g) {
  if (store::runCompression(ds, g, {}) != store::CompressionOutcome::Done)
    throw store::StoreError(EIO, "the compression did not get through");
}

Operation op(std::string name, std::function<void(DataSet&, const Dirs&)> run, std::vector<Leftover> leftovers = {},
             std::function<void(const Dirs&)> write = collection) {
  Operation o;
  o.name = std::move(name);
  o.write = std::move(write);
  o.run = std::move(run);
  o.leftovers = std::move(leftovers);
  return o;
}

Operation startUp(std::string name, std::function<void(const Dirs&)> write) {
  Operation o;
  o.name = std::move(name);
  o.write = std::move(write);
  o.isStartUp = true;
  return o;
}

std::vector<Operation> operations() {
  using L = Leftover;
  std::vector<Operation> t;

  // The start-up's own writes.
  t.push_back(startUp("start-up of a version-0 set: vendor conversion, upgrades to 1 and 2",
                      [](const Dirs& d) { versionZero(d, 0); }));
  t.push_back(startUp("start-up of a version-1 set: upgrade to 2", [](const Dirs& d) { versionZero(d, 1); }));
  t.push_back(startUp("start-up writing the default grading services, countries and options", withoutDefaults));

  // Entries (the entry window, fast add).
  using Ops = inventory::InventoryOps;
  t.push_back(op("append entry", onWheat([](Ops& o, DataSet&) {
    return inventory::OpResult(o.AppendEntry(1, 2, values(1), store::kStatusInventory));
  }), {L::UnreferencedSpace}));
  t.push_back(op("update entry, inventory to want",
                 onWheat([](Ops& o, DataSet&) { return o.UpdateEntry(0, values(3), store::kStatusWant); })));
  t.push_back(op("delete entry, first of three", onWheat([](Ops& o, DataSet&) { return o.DeleteEntry(0); })));
  t.push_back(op("delete entry, middle of three", onWheat([](Ops& o, DataSet&) { return o.DeleteEntry(1); })));
  t.push_back(op("delete entry, last of three", onWheat([](Ops& o, DataSet&) { return o.DeleteEntry(2); })));
  t.push_back(op("regrade entry", onWheat([](Ops& o, DataSet&) { return o.RegradeEntry(0, "F-12"); })));

  // Comments (the entry window's comment panel).
  t.push_back(op("comment create",
                 onWheat([](Ops& o, DataSet&) { return inventory::OpResult(o.CreateComment(2, 4)); }),
                 {L::UnreferencedSpace}));
  t.push_back(op("comment grow", onWheat([](Ops& o, DataSet& ds) {
    return inventory::OpResult(
        o.SaveCommentText(commentSlotOf(ds, 0), "Nice toning, and a good deal longer now", "03/15/97", 1997));
  })));
  t.push_back(op("comment grow, the first of a comment file of more than 64 KB", onWheat([](Ops& o, DataSet& ds) {
    return inventory::OpResult(o.SaveCommentText(commentSlotOf(ds, 0), "Nice toning, a longer text now", "03/15/97", 1997));
  }), {}, longComments));
  t.push_back(op("comment shrink", onWheat([](Ops& o, DataSet& ds) {
    return inventory::OpResult(o.SaveCommentText(commentSlotOf(ds, 0), "Toned", "03/15/97", 1997));
  })));
  t.push_back(op("comment delete", onWheat([](Ops& o, DataSet&) { return o.DeleteComment(0); })));

  // The category window.
  t.push_back(op("category SAVE FILE, an entry added", [](DataSet& ds, const Dirs&) {
    std::vector<store::CategoryEntry> table = ds.categories;
    store::CategoryEntry e;
    e.CATdesc = "Half Dimes";
    e.CATyrs = "1829-1873";
    e.TYPE = "Seated Liberty";
    e.TYPEyrs = "1837-1873";
    e.SER = static_cast<std::int16_t>(ds.highestSER + 1);
    e.SEQ = static_cast<std::int16_t>(ds.countAsLoaded + 1);
    table.push_back(e);
    saveCategories(ds, table, table.size() - 1);
  }, {L::UnreferencedSpace, L::CoinNumbersSkipped}));
  t.push_back(op("category SAVE FILE, an entry changed", [](DataSet& ds, const Dirs&) {
    std::vector<store::CategoryEntry> table = ds.categories;
    table[1].TYPE = "Jefferson Nickel, the Monticello reverse";
    table[1].defaultPrice = 0.05f;
    saveCategories(ds, table);
  }));
  t.push_back(op("category SAVE FILE, resequenced", [](DataSet& ds, const Dirs&) {
    std::vector<store::CategoryEntry> table = ds.categories;
    store::resequenceCategories(table, 3, 0);
    saveCategories(ds, table);
  }));
  t.push_back(op("description grow", [](DataSet& ds, const Dirs&) {
    store::changeDescription(ds, ds.categories[0].TEXT, "Designed by Victor D. Brenner for the centenary of Lincoln");
  }));
  t.push_back(op("description in place", [](DataSet& ds, const Dirs&) {
    store::changeDescription(ds, ds.categories[0].TEXT, "Designed by V. D. Brenner");
  }));

  // Mint marks, varieties, grades, templates.
  t.push_back(op("mint mark SAVE, added", [](DataSet& ds, const Dirs&) {
    ds.mintMarks.push_back({"S ", "San Francisco"});
    ds.SaveSmallTables();
  }));
  t.push_back(op("variety SAVE, added", [](DataSet& ds, const Dirs&) {
    ds.varieties.push_back(store::fixedText("Repunched Mint Mark", 25));
    ds.SaveSmallTables();
  }));
  t.push_back(op("variety SAVE, changed", [](DataSet& ds, const Dirs&) {
    ds.varieties[1] = store::fixedText("Doubled Die Obverse", 25);
    ds.SaveSmallTables();
  }));
  t.push_back(op("grade SAVE, added, with the templates written again", [](DataSet& ds, const Dirs&) {
    store::saveGradeTable(ds, store::Grade{*store::newGradeNumber(ds.grades), store::gradeCode("vf-20"), "Very Fine"});
    store::rewriteTemplatesInGradeOrder(ds);
  }));
  t.push_back(op("grade SAVE, moved, with the templates written again", [](DataSet& ds, const Dirs&) {
    store::moveGrade(ds.grades, 3, 0);
    store::saveGradeTable(ds, std::nullopt);
    store::rewriteTemplatesInGradeOrder(ds);
  }));
  t.push_back(op("template SAVE", [](DataSet& ds, const Dirs&) {
    store::TemplateGrid g = store::readTemplateGrid(ds);
    g.set(2, 0, true);
    g.set(2, 2, true);
    g.set(1, 2, false);
    store::saveTemplateGrid(ds, g);
  }));

  // The coin list window.
  t.push_back(op("coin ADD", [](DataSet& ds, const Dirs&) {
    ds.selectCategory(0);
    store::addCoin(ds, {.Year = 1914, .MM = 1, .Mintage = 1193000});
  }));
  t.push_back(op("coin ADD, the first of a type", [](DataSet& ds, const Dirs&) {
    ds.selectCategory(2);
    store::addCoin(ds, {.Year = 1913, .Mintage = 30992000});
  }));
  t.push_back(op("coin DELETE, a coin with prices", [](DataSet& ds, const Dirs&) {
    ds.selectCategory(0);
    store::deleteCoin(ds, 0);
  }));
  t.push_back(op("coin RESEQUENCE", [](DataSet& ds, const Dirs&) {
    ds.selectCategory(0);
    store::moveCoin(ds, 3, 0);
  }));
  t.push_back(op("coin mintage", [](DataSet& ds, const Dirs&) {
    ds.selectCategory(0);
    store::changeMintage(ds, 1, 1825000);
  }));

  // The price table window.
  auto price = [](int category, int row, std::int16_t grade, float value) {
    return [=](DataSet& ds, const Dirs&) {
      ds.selectCategory(category);
      const store::CoinListItem& c = ds.coinList.at(static_cast<std::size_t>(row));
      store::savePrice(ds, c.record, c.Unique, grade, store::storedPrice(value));
    };
  };
  t.push_back(op("price save, the first of a coin", price(0, 1, 12, 4.5f), {L::PriceCountsBehind}));
  t.push_back(op("price save, the first of a coin, a 0", price(0, 2, 60, 0), {L::PriceCountsBehind}));
  t.push_back(op("price save, a later one", price(1, 0, 60, 30), {L::PriceCountsBehind}));
  Operation next = op("price save, the next of a coin priced just before", price(0, 1, 60, 30), {L::PriceCountsBehind});
  next.prepare = [price](DataSet& ds) { price(0, 1, 4, 1)(ds, Dirs{}); };
  t.push_back(next);
  t.push_back(op("price save, a price changed", price(0, 0, 4, 14), {L::PriceCountsBehind}));
  t.push_back(op("price save, a price changed to 0", price(0, 0, 4, 0), {L::PriceCountsBehind}));
  t.push_back(op("price save, a price of 0 changed", price(0, 0, 12, 2), {L::PriceCountsBehind}));

  // The country, grading service and vendor windows.
  t.push_back(op("country ADD", [](DataSet& ds, const Dirs&) { store::addName(ds, store::NameTable::Country, "Canada"); }));
  t.push_back(op("country CHANGE", [](DataSet& ds, const Dirs&) {
    store::renameEntry(ds, store::NameTable::Country, 0, "United States of America");
  }));
  t.push_back(op("grading service ADD", [](DataSet& ds, const Dirs&) {
    store::addName(ds, store::NameTable::GradingService, "ICG");
  }));
  t.push_back(op("grading service CHANGE", [](DataSet& ds, const Dirs&) {
    store::renameEntry(ds, store::NameTable::GradingService, 3, "NGC Inc.");
  }));
  t.push_back(op("vendor ADD", [](DataSet& ds, const Dirs&) { store::addVendor(ds, vendor("Liberty Coin Exchange")); },
                 {L::UnreferencedSpace}));
  t.push_back(op("vendor CHANGE", [](DataSet& ds, const Dirs&) { store::changeVendor(ds, 1, vendor("The Coin Shop")); }));
  t.push_back(op("vendor CHANGE, the one without details", [](DataSet& ds, const Dirs&) {
    store::changeVendor(ds, 2, vendor("Mail Order Inc."));
  }, {L::UnreferencedSpace}));

  // The notes window.
  t.push_back(op("note add", [](DataSet& ds, const Dirs&) { store::addNote(ds, "Shows", "Baltimore in March"); },
                 {L::UnreferencedSpace}));
  t.push_back(op("note grow", [](DataSet& ds, const Dirs&) {
    store::changeNoteText(ds, 0, "Denver 1999, and Philadelphia the year after");
  }));
  t.push_back(op("note re-key", [](DataSet& ds, const Dirs&) { store::changeNoteKey(ds, 1, "Wish list for the cents"); }));
  t.push_back(op("note delete", [](DataSet& ds, const Dirs&) { store::deleteNote(ds, 0); }));

  // The options window.
  t.push_back(op("options SAVE", [](DataSet& ds, const Dirs&) {
    store::UserOptions next = ds.options;
    next.cir_page = 1;
    next.fontSize = 10;
    next.countryFilter = 1;
    store::SaveUserOptions(ds.dir(), next);
  }));

  // The import window and brentax-tool import.
  t.push_back(op("category import, one line", [](DataSet& ds, const Dirs& d) { importNonStop(ds, d.data / "ONE.CAT"); },
                 {L::UnreferencedSpace, L::CoinNumbersSkipped}));
  t.push_back(op("coin import, one record", [](DataSet& ds, const Dirs& d) { importNonStop(ds, d.data / "WHEAT.IMP"); },
                 {L::CoinNumbersSkipped}));
  t.push_back(op("mintage import, one record", [](DataSet& ds, const Dirs& d) {
    importNonStop(ds, d.data / "WHEAT.MNT");
  }));

  // The index rebuilds of the Utilities menu. Lincoln Wheat's first coin
  // (the category entry's 1ST, after its count, texts and years) names
  // record 4; the 1909's price list position (coin record 1) is lost.
  Operation coinIndex = op("rebuild of the coin list index", [](DataSet& ds, const Dirs&) {
    ds.rebuildCoinListIndex({});
  }, {}, damaged(store::files::kCategory, 2 + 2 + 11 + 9 + 2 + 13 + 9, 4));
  coinIndex.repairs = true;
  t.push_back(coinIndex);
  Operation priceIndex = op("rebuild of the price index", [](DataSet& ds, const Dirs&) { ds.rebuildPriceIndex({}); },
                            {}, damaged(store::files::kCoin, 22, 0));
  priceIndex.repairs = true;
  t.push_back(priceIndex);

  // The system information window and brentax-tool compress.
  for (store::CompressGroup g : compresstest::kAllGroups)
    t.push_back(op(std::string("compression of the ") + store::compressGroupName(g) + " files",
                   [g](DataSet& ds, const Dirs&) { compress(ds, g); }, {}, deadSpace));

  // The backup window and brentax-tool backup: an earlier backup in the
  // target. Of the data set only the options change (the date of the last
  // backup, which the copy carries).
  Operation backup = op("backup", [](DataSet& ds, const Dirs& d) {
    store::backupDataSet(ds, store::listBackupFiles(ds.dir(), store::BackupChoice::DataFilesOnly), d.target);
  }, {}, [](const Dirs& d) {
    collection(d);
    tooltest::realisticSet().startupCategory(1).write(d.target);
  });
  backup.usesTarget = true;
  // After any stop the next backup into the folder gets through and leaves
  // the data set's files there.
  backup.afterStop = [](const Dirs& d, bool, std::vector<std::string>& faults) {
    const auto files = store::listBackupFiles(d.data, store::BackupChoice::DataFilesOnly);
    try {
      store::copyBackupFiles(files, d.target);
    } catch (const store::StoreError& e) {
      faults.push_back(std::string("the next backup failed: ") + e.what());
      return;
    }
    const crash::Files source = crash::snapshot(d.data), target = crash::snapshot(d.target);
    for (const auto& f : files)
      if (!target.count(f.name) || target.at(f.name) != source.at(f.name))
        faults.push_back("the next backup did not leave " + f.name + " in the target");
  };
  t.push_back(backup);
  return t;
}

class Crash : public ::testing::TestWithParam<Operation> {};

TEST_P(Crash, EveryStopLeavesTheDataSetBeforeOrAfter) {
  const crash::SweepResult r = crash::sweep(GetParam());
  std::string all;
  for (const auto& f : r.faults) all += f + "\n";
  EXPECT_EQ(all, "");
  if (GetParam().isStartUp) {
    // Whatever stopped it, the next start-up finishes it.
    EXPECT_GT(r.stops, 2);
    EXPECT_EQ(r.sawAfter, r.stops);
  } else {
    // Stops on both sides of the point where the change is made.
    EXPECT_GT(r.sawBefore, 0);
    EXPECT_GT(r.sawAfter, 0);
  }
  std::cout << "[ crash    ] " << GetParam().name << ": " << r.changes << " changes, " << r.stops << " stops ("
            << r.sawBefore << " before, " << r.sawAfter << " after, " << r.sawLeftovers << " with leftovers)\n";
}

std::string testName(const ::testing::TestParamInfo<Operation>& info) {
  std::string n;
  for (char c : info.param.name) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Operations, Crash, ::testing::ValuesIn(operations()), testName);

}  // namespace
