#include "InventoryTestSupport.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

namespace invtest {

fixtures::DataSetBuilder catalogue() {
  fixtures::DataSetBuilder b;
  b.grade(4, "G-4", "Good").grade(12, "F-12", "Fine").grade(40, "XF-40", "Extremely Fine")
      .grade(60, "MS-60", "Uncirculated").grade(65, "PR-65", "Proof");
  b.mintMark("  ", "None").mintMark("D ", "Denver").mintMark("S ", "San Francisco");
  b.variety("").variety("Doubled Die");
  b.vendor("Coin World");

  fixtures::CategorySpec wheat{.desc = "Small Cents", .type = "Lincoln Wheat", .typeYears = "1909-1958"};
  wheat.templ = {4, 12, 40, 60};
  fixtures::CategorySpec jefferson{.desc = "Nickels", .type = "Jefferson", .typeYears = "1938-2003"};
  jefferson.templ = {12, 60, 60};
  fixtures::CategorySpec roosevelt{.desc = "Dimes", .type = "Roosevelt", .typeYears = "1946-     "};
  roosevelt.templ = {60, 65};
  fixtures::CategorySpec indian{.desc = "Small Cents", .type = "Indian Head", .typeYears = "1859-1909"};
  indian.templ = {4};
  b.category(wheat);
  b.category(jefferson);
  b.category(roosevelt);
  b.category(indian);

  b.coin(kWheat, {.year = 1909, .mintage = 72702618});
  b.coin(kJefferson, {.year = 1938, .mintage = 19496000});
  b.coin(kWheat, {.year = 1909, .mm = 2, .mintage = 1825000});
  b.coin(kWheat, {.year = 1955, .desc = 1, .mintage = 20000});
  b.coin(kJefferson, {.year = 1939, .mm = 1, .mintage = 3514000});
  b.coin(kRoosevelt, {.year = 1946, .mintage = 225250000});
  b.coin(kIndian, {.year = 1877, .mintage = 852500});

  using fixtures::EntrySpec;
  b.entry({.category = kWheat, .coin = 0, .qty = 2, .grade = 4, .status = 1, .catalogNo = "C-1",
           .location = "Box A", .certNo = "X1", .purchaseDate = 35000, .purchasePrice = 12.5f});
  b.entry({.category = kJefferson, .coin = 0, .qty = 1, .grade = 12, .status = 2, .withComment = true,
           .commentDate = 35001});
  b.entry({.category = kWheat, .coin = 0, .qty = 3, .grade = 4, .status = 1, .comment = "Nice toning",
           .commentDate = 35002});
  b.entry({.category = kWheat, .coin = 1, .qty = 0, .grade = 40, .status = 3, .withComment = true,
           .commentDate = 35003});
  b.entry({.category = kWheat, .coin = 2, .qty = 1, .grade = 12, .status = 1, .deleted = true});
  b.entry({.category = kWheat, .coin = 2, .qty = 1, .grade = 60, .status = 4, .comment = "Proof set",
           .commentDate = 35004});
  b.entry({.category = kJefferson, .coin = 1, .qty = 4, .grade = 60, .status = 1});
  b.entry({.category = kIndian, .coin = 0, .qty = 1, .grade = 4, .status = 1});
  return b;
}

void Started::start(fixtures::DataSetBuilder b, int category, const std::function<void(fixtures::TempDir&)>& patch,
                    store::OpenMode mode) {
  b.write(dir.path());
  if (patch) patch(dir);
  ds = std::make_unique<store::DataSet>(dir.path(), services, mode);
  ds->loadCatalogue();
  openCode = ds->ReopenInventory();
  ds->selectCategory(category);
  ops = std::make_unique<inventory::InventoryOps>(*ds, [this](int r, int c, const std::string& t) {
    gridCalls.push_back(std::to_string(r) + "," + std::to_string(c) + "=" + t);
  });
}

std::unique_ptr<store::DataSet> freshOpen(const std::filesystem::path& dir, store::RecordingServices& services,
                                          int category) {
  auto ds = std::make_unique<store::DataSet>(dir, services);
  ds->loadCatalogue();
  if (ds->ReopenInventory() != 0) return nullptr;
  ds->selectCategory(category);
  return ds;
}

// --- reading the files ------------------------------------------------------------------
namespace {
int i16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
long i32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                                   (std::uint32_t(p[3]) << 24));
}
float f32(const std::uint8_t* p) {
  std::uint32_t u = static_cast<std::uint32_t>(i32(p));
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
std::string text(const std::uint8_t* p, std::size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }
}  // namespace

int recordCount(const std::vector<std::uint8_t>& cdb) { return static_cast<int>(cdb.size() / 90); }

void patchInt(std::vector<std::uint8_t>& image, std::size_t at, int value) {
  image.at(at) = static_cast<std::uint8_t>(value & 0xff);
  image.at(at + 1) = static_cast<std::uint8_t>((value >> 8) & 0xff);
}

Rec record(const std::vector<std::uint8_t>& cdb, int r) {
  Rec x;
  if (r < 1 || r > recordCount(cdb)) return x;
  const std::uint8_t* p = cdb.data() + static_cast<std::size_t>(r - 1) * 90;
  x.CAT = i16(p);
  x.COIN = i16(p + 2);
  x.UNQ = i32(p + 4);
  x.QTY = i16(p + 8);
  x.GRD = i16(p + 10);
  x.ST = i16(p + 12);
  x.catalogNo = text(p + 14, 6);
  x.location = text(p + 20, 10);
  x.purchaseDate = i32(p + 30);
  x.purchasePrice = f32(p + 34);
  x.certNo = text(p + 38, 10);
  x.COM = i16(p + 48);
  x.sellQuantity = i16(p + 50);
  x.sellDate = i32(p + 52);
  x.sellPrice = f32(p + 56);
  x.NKey = i32(p + 61);
  x.PKey = i32(p + 65);
  x.source = i16(p + 69);
  x.certService = i16(p + 71);
  return x;
}

std::vector<Comment> comments(const std::vector<std::uint8_t>& cdx, std::vector<std::string>* problems) {
  std::vector<Comment> out;
  auto problem = [&](const std::string& s) {
    if (problems) problems->push_back(s);
  };
  if (cdx.size() < 2) {
    if (!cdx.empty()) problem("comment file shorter than its count");
    return out;
  }
  int count = i16(cdx.data());
  std::size_t p = 3;
  for (int k = 0; k < count; ++k) {
    if (p - 1 + 8 > cdx.size()) {
      problem("comment " + std::to_string(k) + " at " + std::to_string(p) + " past the end");
      break;
    }
    Comment c;
    c.position = static_cast<long>(p);
    c.L = i16(cdx.data() + p - 1);
    c.key = i16(cdx.data() + p + 1);
    c.date = i32(cdx.data() + p + 3);
    if (c.L < 6 || p - 1 + 2 + static_cast<std::size_t>(c.L) > cdx.size()) {
      problem("comment " + std::to_string(k) + " at " + std::to_string(p) + " has length " + std::to_string(c.L));
      break;
    }
    c.text = text(cdx.data() + p + 7, static_cast<std::size_t>(c.L - 6));
    out.push_back(c);
    p += static_cast<std::size_t>(c.L) + 2;
  }
  return out;
}

// --- invariants -----------------------------------------------------------------------
std::vector<std::string> chainProblems(const std::vector<std::uint8_t>& cdb, Check mode, long halfDeleted) {
  std::vector<std::string> out;
  auto problem = [&](std::ostringstream& s) { out.push_back(s.str()); };
  const int n = recordCount(cdb);
  if (n < 1 || cdb.size() % 90 != 0) {
    out.push_back("the file is not whole records");
    return out;
  }
  Rec header = record(cdb, 1);
  if (header.location != "BRENTAX   ") out.push_back("header lost its signature");

  std::map<int, Rec> live;
  std::set<long> numbers;
  for (int r = 2; r <= n; ++r) {
    Rec x = record(cdb, r);
    if (x.UNQ == 0) {
      if (x.ST != 9 || x.NKey != 0 || x.PKey != 0) {
        std::ostringstream s;
        s << "deleted record " << r << " has ST " << x.ST << " NKey " << x.NKey << " PKey " << x.PKey;
        problem(s);
      }
      continue;
    }
    live[r] = x;
    if (!numbers.insert(x.UNQ).second) {
      std::ostringstream s;
      s << "entry number " << x.UNQ << " given twice";
      problem(s);
    }
    if (x.UNQ >= header.UNQ) {
      std::ostringstream s;
      s << "record " << r << " has entry number " << x.UNQ << ", not below the header's " << header.UNQ;
      problem(s);
    }
  }
  auto isLive = [&](long r) { return live.count(static_cast<int>(r)) > 0; };

  std::map<int, std::vector<int>> byCat;
  for (const auto& [r, x] : live) byCat[x.CAT].push_back(r);
  for (const auto& [r, x] : live) {
    if (x.PKey != 0 && (!isLive(x.PKey) || live[static_cast<int>(x.PKey)].CAT != x.CAT)) {
      std::ostringstream s;
      s << "record " << r << " links back to " << x.PKey << ", not a live entry of its category";
      problem(s);
    }
  }

  for (const auto& [cat, recs] : byCat) {
    std::vector<int> heads;
    for (int r : recs)
      if (live[r].PKey == 0) heads.push_back(r);
    if (heads.empty()) {
      std::ostringstream s;
      s << "category " << cat << " has no head";
      problem(s);
      continue;
    }
    if (mode == Check::Complete && heads.size() != 1) {
      std::ostringstream s;
      s << "category " << cat << " has " << heads.size() << " heads";
      problem(s);
    }
    std::set<int> visited;
    long r = heads.back(), prev = 0;
    for (;;) {
      if (!isLive(r)) {
        if (mode == Check::Complete) {
          std::ostringstream s;
          s << "category " << cat << ": record " << prev << " links on to " << r << ", which is not a live entry";
          problem(s);
        }
        break;
      }
      const Rec& x = live[static_cast<int>(r)];
      if (x.CAT != cat || !visited.insert(static_cast<int>(r)).second) {
        std::ostringstream s;
        s << "category " << cat << ": the chain runs into record " << r << " again or into another category";
        problem(s);
        break;
      }
      if (mode == Check::Complete && x.PKey != prev) {
        std::ostringstream s;
        s << "record " << r << " links back to " << x.PKey << " but follows " << prev;
        problem(s);
      }
      if (x.NKey == 0) break;
      prev = r;
      r = x.NKey;
    }
    for (int rec : recs) {
      if (visited.count(rec)) continue;
      if (mode == Check::Interrupted && rec == halfDeleted) {
        for (const auto& [o, y] : live) {
          if (y.NKey == rec) {
            std::ostringstream s;
            s << "record " << o << " still links to the half-deleted record " << rec;
            problem(s);
          }
        }
        continue;
      }
      std::ostringstream s;
      s << "category " << cat << ": live record " << rec << " is not on its chain";
      problem(s);
    }
  }
  return out;
}

std::set<long> liveEntries(const std::vector<std::uint8_t>& cdb) {
  std::set<long> out;
  for (int r = 2; r <= recordCount(cdb); ++r) {
    long u = record(cdb, r).UNQ;
    if (u != 0) out.insert(u);
  }
  return out;
}

// --- in-memory state -------------------------------------------------------------------
namespace {
template <class T>
std::string join(const std::vector<T>& v) {
  std::ostringstream s;
  s << "[";
  for (std::size_t i = 0; i < v.size(); ++i) s << (i ? " " : "") << v[i];
  s << "]";
  return s.str();
}

std::string listLine(const char* name, const store::StatusList& l, bool asSet) {
  std::vector<std::int32_t> recs = l.records;
  std::ostringstream s;
  if (asSet) {
    std::erase(recs, 0);
    std::sort(recs.begin(), recs.end());
    s << name << " count " << l.count << " " << join(recs);
  } else {
    s << name << " count " << l.count << " last " << l.last << " " << join(recs);
  }
  return s.str();
}
}  // namespace

std::vector<std::string> describe(const store::DataSet& ds, Describe how) {
  std::vector<std::string> out;
  out.push_back("next " + std::to_string(ds.nextEntry));
  for (std::size_t i = 0; i < ds.categories.size(); ++i) {
    const auto& c = ds.categories[i];
    std::ostringstream s;
    s << "category " << i << " inv " << c.inv << " 1st " << c.firstEntry;
    if (!how.withoutQty) s << " qty " << c.qty;
    out.push_back(s.str());
  }
  out.push_back(listLine("orders", ds.OrderList, how.listsAsSets));
  out.push_back(listLine("others", ds.OtherList, how.listsAsSets));
  {
    std::vector<std::string> slots;
    for (const auto& w : ds.WantList.wants)
      if (!how.listsAsSets || w.record != 0)
        slots.push_back(std::to_string(w.record) + "/" + std::to_string(w.coin) + "/" + std::to_string(w.cat));
    if (how.listsAsSets) std::sort(slots.begin(), slots.end());
    std::ostringstream s;
    s << "wants count " << ds.WantList.count;
    if (!how.listsAsSets) s << " last " << ds.WantList.last;
    s << " " << join(slots);
    out.push_back(s.str());
  }
  {
    std::ostringstream s;
    s << "comments " << ds.commentCount;
    for (const auto& c : ds.commentIndex) s << " " << c.position << ":" << c.key;
    out.push_back(s.str());
  }
  for (std::size_t i = 0; i < ds.EntryTable.size(); ++i) {
    const auto& e = ds.EntryTable[i];
    std::ostringstream s;
    s << "row " << i << " rec " << e.record << " unq " << e.entryId << " cat " << e.categoryNumber << " coin "
      << e.coinId << " qty " << e.quantity << " grd " << e.gradeNumber << " st " << e.status << " com "
      << e.commentNo << " next " << e.nextRecord << " prev " << e.prevRecord << " [" << e.catalogNo << "|"
      << e.location << "|" << e.certNo << "] " << e.purchaseDate << " " << e.purchasePrice << " " << e.sellQuantity
      << " " << e.sellDate << " " << e.sellPrice << " " << e.source << " " << e.certService;
    out.push_back(s.str());
  }
  out.push_back("cells " + std::to_string(ds.CellTable.rows()) + "x" + std::to_string(ds.CellTable.cols()));
  for (int r = 0; r < ds.CellTable.rows(); ++r) {
    for (int c = 0; c < ds.CellTable.cols(); ++c) {
      const store::Cell& x = ds.CellTable.at(r, c);
      if (x.entryCount == 0) continue;
      std::ostringstream s;
      s << "cell " << r << "," << c << " n " << x.entryCount << " first " << x.firstEntry << " qty " << x.inventoryQty
        << " o " << x.orders << " w " << x.wants << " x " << x.others;
      out.push_back(s.str());
    }
  }
  return out;
}

int rowOf(const store::DataSet& ds, std::int32_t r) {
  for (std::size_t i = 0; i < ds.EntryTable.size(); ++i)
    if (ds.EntryTable[i].record == r) return static_cast<int>(i);
  return -1;
}

}  // namespace invtest
