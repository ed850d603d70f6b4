// The operations a collector waits for, each beside its floor: the same bytes
// read once from the page cache (and, for a change, written back once). Every
// operation is timed by hand around exactly the call, so that the set-up
// between two calls (putting a working copy back as it was) is not counted.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "BenchSupport.h"
#include "CompressionBench.h"
#include "CatalogueOperations.h"
#include "ImportOperations.h"
#include "Operations.h"
#include "reports/AllCategories.h"
#include "reports/PageModel.h"
#include "store/FileCatalog.h"
#include "ui/TextPrinter.h"

extern char** environ;

namespace bench {

namespace fs = std::filesystem;
using namespace store::files;

namespace {

// A change to the working copy's inventory grows it by one record at most; the
// copy is put back as generated after this many, so that no run measures a
// file that has grown far past the set.
constexpr int kRestoreEvery = 500;
// Comments grow by this much each; the comment file is put back after 100.
constexpr int kCommentGrowth = 20;
constexpr int kCommentRestoreEvery = 100;

fs::path dataFile(const fs::path& dir, const char* name) { return dir / name; }

inventory::EntryValues valuesFor(int n) {
  inventory::EntryValues v;
  v.quantity = static_cast<std::int16_t>(1 + n % 4);
  v.purchaseDate = store::dayNumber(2001 + n % 20, 1 + n % 12, 1 + n % 28);
  v.catalogNo = std::to_string(1000 + n % 9000);
  v.location = "Box " + std::to_string(1 + n % 40);
  v.purchasePrice = static_cast<float>(5 + n % 300);
  v.source = static_cast<std::int16_t>(n % 50);
  return v;
}

// A started working copy on the largest category, as the grid shows it.
struct OnLargest {
  Copy copy;
  std::unique_ptr<Started> s;
  int category = 0;
  explicit OnLargest(const std::string& name) : copy(name) { start(); }
  void start() {
    s = std::make_unique<Started>(copy.path());
    category = largestCategory(*s->ds);
    s->ds->selectCategory(category);
  }
  // The inventory and comment files as generated, and the tables over them.
  void restore() {
    s.reset();
    copy.restore({kInventory, kComment});
    start();
  }
  store::DataSet& ds() { return *s->ds; }
  inventory::InventoryOps& ops() { return *s->ops; }
};

// --- start-up ------------------------------------------------------------------------
void startup(benchmark::State& st) {
  Copy copy("startup");
  for (auto _ : st) {
    auto t0 = Clock::now();
    QuietServices services;
    auto ds = std::make_unique<store::DataSet>(copy.path(), services);
    ds->loadCatalogue();
    int code = ds->ReopenInventory();
    st.SetIterationTime(secondsSince(t0));
    require(code == 0 && ds->loadProblems().empty(), "start-up succeeds");
  }
  const std::int64_t before = bytesReadSoFar();
  Started once(copy.path());
  resources()[currentName()].bytesRead = bytesReadSoFar() - before;
}

// Start-up in its two steps, each timed alone: the catalogue load (the first
// timer), then the inventory open with its indexes and the start-up
// category's coin list, entries and cells (the second).
void startupCatalogue(benchmark::State& st) {
  Copy copy("startup-catalogue");
  for (auto _ : st) {
    QuietServices services;
    auto ds = std::make_unique<store::DataSet>(copy.path(), services);
    auto t0 = Clock::now();
    ds->loadCatalogue();
    st.SetIterationTime(secondsSince(t0));
    require(ds->loadProblems().empty(), "the catalogue loads");
  }
}

void startupInventory(benchmark::State& st) {
  Copy copy("startup-inventory");
  for (auto _ : st) {
    QuietServices services;
    auto ds = std::make_unique<store::DataSet>(copy.path(), services);
    ds->loadCatalogue();
    auto t0 = Clock::now();
    int code = ds->ReopenInventory();
    st.SetIterationTime(secondsSince(t0));
    require(code == 0, "the inventory opens");
  }
}

// Every byte start-up reads, each read once: the files it reads whole,
// whole; of the price file its header; of the coin file the span of the
// start-up category's coin records, which lie all over the file, from the
// first to the last (the walk reads within that span, a window at a time).
enum class StartupPart { Catalogue = 1, Inventory = 2, Both = 3 };
std::vector<Piece> startupPieces(const fs::path& dir, StartupPart part = StartupPart::Both) {
  Started s(dir);
  const store::DataSet& ds = *s.ds;
  std::vector<Piece> p;
  const bool catalogue = static_cast<int>(part) & 1, inventory = static_cast<int>(part) & 2;
  if (catalogue) {
    for (const char* name : {kCategory, kDescriptionIndex, kTables, kTemplate, kNotesIndex, kOptions, kVendor,
                             kGradingService, kCountry})
      p.push_back({dataFile(dir, name)});
    p.push_back({dataFile(dir, kPrice), 0, 12});
  }
  if (inventory) {
    p.push_back({dataFile(dir, kInventory)});
    p.push_back({dataFile(dir, kComment)});
  }
  if (inventory && !ds.coinList.empty()) {
    std::int32_t first = ds.coinList.front().record, last = first;
    for (const auto& c : ds.coinList) {
      first = std::min(first, c.record);
      last = std::max(last, c.record);
    }
    p.push_back({dataFile(dir, kCoin), static_cast<std::int64_t>(first - 1) * kCoinRecordLength,
                 static_cast<std::int64_t>(last - first + 1) * kCoinRecordLength});
  }
  return p;
}

void startupFloor(benchmark::State& st, StartupPart part) {
  Copy copy("startup-floor");
  std::vector<Piece> pieces = startupPieces(copy.path(), part);
  std::int64_t bytes = 0;
  for (auto _ : st) {
    auto t0 = Clock::now();
    bytes = readPieces(pieces);
    st.SetIterationTime(secondsSince(t0));
  }
  st.counters["bytes"] = static_cast<double>(bytes);
}

// --- the grid's largest category -------------------------------------------------------
void categorySwitch(benchmark::State& st) {
  OnLargest w("switch");
  for (auto _ : st) {
    auto t0 = Clock::now();
    w.ds().selectCategory(w.category);
    st.SetIterationTime(secondsSince(t0));
  }
  st.counters["coins"] = static_cast<double>(w.ds().coinList.size());
  st.counters["columns"] = w.ds().gradeTemplate.columns();
  st.counters["entries"] = static_cast<double>(w.ds().EntryTable.size());
}

// That category's coin records, its template and its inventory records.
void categorySwitchFloor(benchmark::State& st) {
  OnLargest w("switch-floor");
  store::DataSet& ds = w.ds();
  std::int16_t ser = ds.currentCategory().SER;
  std::vector<Piece> pieces = {
      {dataFile(w.copy.path(), kCoin), 0, static_cast<std::int64_t>(ds.coinList.size()) * kCoinRecordLength},
      {dataFile(w.copy.path(), kTemplate), ds.templatePositions[static_cast<std::size_t>(ser - 1)] - 1,
       2 + 2LL * ds.gradeTemplate.columns()},
      {dataFile(w.copy.path(), kInventory), kInventoryRecordLength,
       static_cast<std::int64_t>(ds.EntryTable.size()) * kInventoryRecordLength},
  };
  for (auto _ : st) {
    auto t0 = Clock::now();
    readPieces(pieces);
    st.SetIterationTime(secondsSince(t0));
  }
}

void recount(benchmark::State& st) {
  OnLargest w("recount");
  for (auto _ : st) {
    auto t0 = Clock::now();
    w.ds().recountCells();
    st.SetIterationTime(secondsSince(t0));
  }
}

// --- entry changes in that category ----------------------------------------------------
void appendEntry(benchmark::State& st) {
  OnLargest w("append");
  int n = 0;
  for (auto _ : st) {
    if (n == kRestoreEvery) {
      w.restore();
      n = 0;
    }
    int row = (n * 37) % static_cast<int>(w.ds().coinList.size());
    int col = (n * 11) % w.ds().gradeTemplate.columns();
    inventory::EntryValues v = valuesFor(n);
    auto t0 = Clock::now();
    auto r = w.ops().AppendEntry(row, col, v, store::kStatusInventory);
    st.SetIterationTime(secondsSince(t0));
    require(r.ok, "AppendEntry: " + r.message);
    ++n;
  }
}

// Every second change moves the entry between inventory and the want list, so
// that the status lists change as well as the record and the cells.
void updateEntry(benchmark::State& st) {
  OnLargest w("update");
  int n = 0;
  const int index = static_cast<int>(w.ds().EntryTable.size()) / 2;
  for (auto _ : st) {
    inventory::EntryValues v = valuesFor(n);
    std::int16_t status = n % 2 == 0 ? store::kStatusWant : store::kStatusInventory;
    auto t0 = Clock::now();
    auto r = w.ops().UpdateEntry(index, v, status);
    st.SetIterationTime(secondsSince(t0));
    require(r.ok, "UpdateEntry: " + r.message);
    ++n;
  }
}

// An entry from the middle of the chain; an entry is appended again after
// each delete (not timed), so that the category keeps its size.
void deleteEntry(benchmark::State& st) {
  OnLargest w("delete");
  int n = 0;
  for (auto _ : st) {
    if (n == kRestoreEvery) {
      w.restore();
      n = 0;
    }
    const int index = static_cast<int>(w.ds().EntryTable.size()) / 2;
    auto t0 = Clock::now();
    auto r = w.ops().DeleteEntry(index);
    st.SetIterationTime(secondsSince(t0));
    require(r.ok, "DeleteEntry: " + r.message);
    auto a = w.ops().AppendEntry(n % static_cast<int>(w.ds().coinList.size()), n % w.ds().gradeTemplate.columns(),
                                 valuesFor(n), store::kStatusInventory);
    require(a.ok, "AppendEntry: " + a.message);
    ++n;
  }
}

// Reading and writing back the records a change rewrites: an append the header,
// the former last entry and the new one; an update the entry; a delete the
// entry and its two neighbours.
void entryFloor(benchmark::State& st, int records) {
  Copy copy("entry-floor");
  int fd = ::open(dataFile(copy.path(), kInventory).c_str(), O_RDWR | O_CLOEXEC);
  require(fd >= 0, "the floor's inventory file opens");
  for (auto _ : st) {
    auto t0 = Clock::now();
    for (int k = 0; k < records; ++k) rewriteInPlace(fd, (1000 + 997LL * k) * kInventoryRecordLength, kInventoryRecordLength);
    st.SetIterationTime(secondsSince(t0));
  }
  ::close(fd);
}

// --- a comment in the middle of the comment file grows ---------------------------------
struct CommentPick {
  int slot = -1;
  std::string text;
};
CommentPick middleComment(OnLargest& w, int n) {
  store::DataSet& ds = w.ds();
  for (std::size_t k = ds.commentIndex.size() / 2 + static_cast<std::size_t>(n); k < ds.commentIndex.size(); ++k) {
    std::int16_t key = ds.commentIndex[k].key;
    if (key <= 0) continue;
    inventory::CommentResult c = w.ops().ReadCommentText(key);
    if (c.found && c.slot == static_cast<int>(k)) return {c.slot, c.text};
  }
  throw std::runtime_error("no comment to grow");
}

void commentGrow(benchmark::State& st) {
  OnLargest w("comment");
  int n = 0;
  for (auto _ : st) {
    if (n == kCommentRestoreEvery) {
      w.restore();
      n = 0;
    }
    CommentPick c = middleComment(w, n);
    std::string longer = c.text + std::string(kCommentGrowth, 'x');
    auto t0 = Clock::now();
    auto r = w.ops().SaveCommentText(c.slot, longer, "03/15/24");
    st.SetIterationTime(secondsSince(t0));
    require(r.ok, "SaveCommentText: " + r.message);
    ++n;
  }
  st.counters["fileBytes"] = static_cast<double>(w.ds().commentFile.length());
}

// The part of the comment file from that comment to the end, read and written
// back once.
void commentGrowFloor(benchmark::State& st) {
  OnLargest w("comment-floor");
  const std::int64_t p = w.ds().commentIndex[w.ds().commentIndex.size() / 2].position;
  const std::int64_t length = w.ds().commentFile.length();
  int fd = ::open(dataFile(w.copy.path(), kComment).c_str(), O_RDWR | O_CLOEXEC);
  require(fd >= 0, "the floor's comment file opens");
  for (auto _ : st) {
    auto t0 = Clock::now();
    rewriteInPlace(fd, p - 1, length - (p - 1));
    st.SetIterationTime(secondsSince(t0));
  }
  ::close(fd);
  st.counters["movedBytes"] = static_cast<double>(length - (p - 1));
}

// --- the inventory report over every category --------------------------------------------
// Full: price lines, order marks, highlighted coins, separators and every
// category type, with or without inventory: the heaviest report the options
// ask for. Otherwise the options as the data set holds them.
void inventoryReport(benchmark::State& st, bool full) {
  OnLargest w(full ? "report-full" : "report");
  if (full) {
    store::UserOptions& o = w.ds().options;
    o.cir_prices = o.cir_orders = o.cir_asterisk = o.cir_lines = o.cir_cattype = 1;
  }
  std::int64_t pages = 0;
  for (auto _ : st) {
    ui::TextPrinter printer;
    reports::PageModel page(w.ds(), printer);
    auto t0 = Clock::now();
    reports::runReportOverAllCategories(reports::CatalogueReport::InventoryReport, page);
    st.SetIterationTime(secondsSince(t0));
    pages = printer.pageCount();
  }
  st.counters["pages"] = static_cast<double>(pages);
  ui::TextPrinter printer;
  reports::PageModel page(w.ds(), printer);
  const std::int64_t before = bytesReadSoFar();
  reports::runReportOverAllCategories(reports::CatalogueReport::InventoryReport, page);
  resources()[currentName()].bytesRead = bytesReadSoFar() - before;
}

// Every category's coin records, templates and inventory records: the coin,
// template and inventory files whole (and the price file with price lines).
void inventoryReportFloor(benchmark::State& st, bool full) {
  Copy copy("report-floor");
  std::vector<Piece> pieces = {{dataFile(copy.path(), kCoin)}, {dataFile(copy.path(), kTemplate)},
                               {dataFile(copy.path(), kInventory)}};
  if (full) pieces.push_back({dataFile(copy.path(), kPrice)});
  for (auto _ : st) {
    auto t0 = Clock::now();
    readPieces(pieces);
    st.SetIterationTime(secondsSince(t0));
  }
}

// --- brentax-tool dump, as a separate program ------------------------------------------
// Runs it once, its output to /dev/null; with `use`, through the probe
// (brentax-peak-memory --of), which reports its peak resident size and the
// bytes it read.
bool runDump(const std::string& tool, const std::string& dir, Resources* use) {
  const std::string probe = config().probe.string();
  int pipefd[2] = {-1, -1};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (use) {
    if (::pipe(pipefd) != 0) return false;
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  } else {
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  }
  std::string t = tool, d = dir, p = probe, of = "--of", command = "dump";
  std::vector<char*> argv;
  if (use) argv = {p.data(), of.data()};
  argv.insert(argv.end(), {t.data(), command.data(), d.data(), nullptr});
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  std::string out;
  if (use) {
    ::close(pipefd[1]);
    char buf[256];
    ssize_t n;
    while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(pipefd[0]);
  }
  if (rc != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  if (use) {
    long long kb = -1, bytes = -1;
    if (std::sscanf(out.c_str(), "%lld %lld", &kb, &bytes) != 2) return false;
    use->peakKb = static_cast<long>(kb);
    use->bytesRead = bytes;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void dump(benchmark::State& st) {
  Copy copy("dump");
  std::string tool = config().tool.string();
  std::string dir = copy.path().string();
  for (auto _ : st) {
    auto t0 = Clock::now();
    bool ok = runDump(tool, dir, nullptr);
    st.SetIterationTime(secondsSince(t0));
    require(ok, "brentax-tool dump " + dir + " succeeds");
  }
  Resources use;
  require(runDump(tool, dir, &use), "brentax-tool dump " + dir + " succeeds");
  resources()[currentName()] = use;
}

// Every file of the data set, whole.
void dumpFloor(benchmark::State& st) {
  Copy copy("dump-floor");
  std::vector<Piece> pieces;
  for (const auto& e : fs::directory_iterator(copy.path())) pieces.push_back({e.path()});
  for (auto _ : st) {
    auto t0 = Clock::now();
    readPieces(pieces);
    st.SetIterationTime(secondsSince(t0));
  }
}

}  // namespace

const std::vector<Operation>& operations() {
  static const std::vector<Operation> ops = {
      {"startup", "start-up (catalogue load, inventory open and indexes, start-up category)",
       "every byte start-up reads, once: the files it reads whole, the price header, the span of the start-up "
       "category's coin records",
       startup, [](benchmark::State& s) { startupFloor(s, StartupPart::Both); }, Target::TimesFloor, 3, true},
      {"startup-catalogue", "start-up, first step: catalogue load",
       "the catalogue files whole and the price header",
       startupCatalogue, [](benchmark::State& s) { startupFloor(s, StartupPart::Catalogue); }, Target::None, 0},
      {"startup-inventory", "start-up, second step: inventory open and indexes, start-up category",
       "the inventory and comment files whole, the span of the start-up category's coin records",
       startupInventory, [](benchmark::State& s) { startupFloor(s, StartupPart::Inventory); }, Target::None, 0},
      {"switch", "grid to the largest category (coins, template, entries, cells)",
       "that category's coin records, template and inventory records", categorySwitch, categorySwitchFloor,
       Target::Seconds, 0.020, true},
      {"recount", "RecountCells in the largest category", "", recount, nullptr, Target::None, 0},
      {"append", "AppendEntry in the largest category", "header, former last and new record, read and written once",
       appendEntry, [](benchmark::State& s) { entryFloor(s, 3); }, Target::Seconds, 0.005},
      {"update", "UpdateEntry, inventory <-> want, largest category", "the entry's record, read and written once",
       updateEntry, [](benchmark::State& s) { entryFloor(s, 1); }, Target::Seconds, 0.005},
      {"delete", "DeleteEntry from the middle of the largest category",
       "the entry and its two neighbours, read and written once", deleteEntry,
       [](benchmark::State& s) { entryFloor(s, 3); }, Target::Seconds, 0.005},
      {"comment", "comment in the middle of the comment file grown by 20 bytes",
       "the comment file from that comment to its end, read and written once", commentGrow, commentGrowFloor,
       Target::None, 0},
      {"coin-add", "coin added at the end of the largest category (coin, category, tables files as one change)",
       "the coin, category and tables files read whole and written once", coinAdd, coinAddFloor, Target::None, 0},
      {"description", "first description text grown by 10 bytes (text file and index as one change)",
       "the description file and its index read whole and written once", descriptionGrow, descriptionGrowFloor,
       Target::None, 0},
      {"report", "inventory report, all categories, to the text printer (options as stored)",
       "coin, template and inventory files whole", [](benchmark::State& s) { inventoryReport(s, false); },
       [](benchmark::State& s) { inventoryReportFloor(s, false); }, Target::Seconds, 1.0, true},
      {"report-full", "inventory report, all categories, prices, marks, every type",
       "coin, template, inventory and price files whole", [](benchmark::State& s) { inventoryReport(s, true); },
       [](benchmark::State& s) { inventoryReportFloor(s, true); }, Target::Seconds, 1.0, true},
      {"price-grid", "price window's grid for the largest category (coins, template, counts, price lists, painted)",
       "that category's coin records, template and inventory records, and the price file whole", priceGrid,
       priceGridFloor, Target::Seconds, 0.050},
      {"coin-grid", "coin grid window on the largest category, the Inventory command to its grid painted (1920 × 1080)",
       "that category's coin records, template and inventory records, and the texts of the cells in sight drawn "
       "once into an image of the grid's size",
       coinGrid, coinGridFloor, Target::Seconds, 0.020},
      {"price-save", "one price saved in the largest category (price file of 100,000 entries)",
       "the coin record, 20 chain entries and the header read, an entry and the header written back once", priceSave,
       priceSaveFloor, Target::Seconds, 0.005},
      {"dump", "brentax-tool dump of the whole set (a process, output to /dev/null)", "every file of the set whole",
       dump, dumpFloor, Target::Seconds, 0.200, true},
      {"compress-category", "compress the description file and its index",
       "those two files read whole, the new ones written, flushed and renamed",
       [](benchmark::State& s) { compression(s, store::CompressGroup::Category); },
       [](benchmark::State& s) { compressionFloor(s, store::CompressGroup::Category); }, Target::Seconds, 1.0, true},
      {"compress-coin", "compress the coin file (and the first coins in the category file)",
       "category and coin files read whole, the new ones written, flushed and renamed",
       [](benchmark::State& s) { compression(s, store::CompressGroup::Coin); },
       [](benchmark::State& s) { compressionFloor(s, store::CompressGroup::Coin); }, Target::Seconds, 1.0, true},
      {"compress-notes", "compress the notes file and its index",
       "those two files read whole, the new ones written, flushed and renamed",
       [](benchmark::State& s) { compression(s, store::CompressGroup::Notes); },
       [](benchmark::State& s) { compressionFloor(s, store::CompressGroup::Notes); }, Target::Seconds, 1.0, true},
      {"compress-price", "compress the price file (and every coin's list position)",
       "category, coin and price files read whole, the new price and coin files written, flushed and renamed",
       [](benchmark::State& s) { compression(s, store::CompressGroup::Price); },
       [](benchmark::State& s) { compressionFloor(s, store::CompressGroup::Price); }, Target::Seconds, 1.0, true},
      {"compress-inventory", "compress the inventory and comment files (then the inventory open)",
       "category, inventory and comment files read whole, the new two written, flushed and renamed",
       [](benchmark::State& s) { compression(s, store::CompressGroup::Inventory); },
       [](benchmark::State& s) { compressionFloor(s, store::CompressGroup::Inventory); }, Target::Seconds, 1.0, true},
      {"import-starter", "import of the whole starter catalogue into an empty data set (brentax-tool new)", "",
       importStarter, nullptr, Target::None, 0},
      {"import-categories", "import of 250 category types at the category file's limit (.CAT)", "",
       importCategoriesAtLimits, nullptr, Target::None, 0},
      {"import-coins", "import of a 30,000-coin .IMP into those 250 types (largest 400)", "", importCoinsAtLimits,
       nullptr, Target::Seconds, 5.0},
  };
  static const std::vector<Operation> all = withViewOperations(ops);
  return all;
}

}  // namespace bench
