// gen-catalogue OUTDIR TABLES SET...: turns the readable sources of the
// starter catalogue (data/catalogue) into the files that come with the
// program: for each set its .CAT, .IMP and .MNT import files, and the
// manifest starter.txt (grades, mint marks, countries, sets and the starter
// types' grade templates) that `brentax-tool new` reads.
//
// Every line is checked: a source with a year outside its type, an unknown
// mint mark or coinage kind, a text too long for its column or a coin listed
// twice stops the build with the file and line named.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "import/ImportFiles.h"
#include "import/StarterCatalogue.h"
#include "store/Encoding.h"

namespace fs = std::filesystem;

namespace {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using imports::splitBar;

std::string trimmed(const std::string& s) { return store::trimLeft(store::trimRight(s)); }

std::vector<std::string> readLines(const fs::path& p) {
  std::ifstream in(p);
  if (!in) throw Failure("cannot read " + p.string());
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

struct Coin {
  int year;
  std::string mm;  // 2 characters
  std::string variety;
  int kind;
  double mintage;
};
struct Type {
  std::string category, categoryYears, name, typeYears, grades;
  std::vector<Coin> coins;
};
struct Set {
  std::string name, country;
  std::vector<Type> types;
};

int kindNumber(const std::string& k) {
  static const std::map<std::string, int> kinds = {{"all", 0}, {"proof", 1}, {"noproof", 2}, {"unc", 3}, {"uncproof", 4}};
  auto it = kinds.find(k);
  return it == kinds.end() ? -1 : it->second;
}

int yearAt(const std::string& years, std::size_t pos) {
  std::string t = trimmed(years.substr(pos, 4));
  return t.empty() ? 0 : std::stoi(t);
}

Set readSet(const fs::path& file, const std::vector<std::string>& mintCodes) {
  Set s;
  int no = 0;
  auto fail = [&](const std::string& what) {
    throw Failure(file.string() + ":" + std::to_string(no) + ": " + what);
  };
  std::set<std::tuple<int, std::string, std::string>> seen;
  for (const std::string& line : readLines(file)) {
    ++no;
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("set ", 0) == 0) {
      auto f = splitBar(line.substr(4));
      if (f.size() != 2) fail("set NAME|COUNTRY");
      s.name = f[0];
      s.country = f[1];
    } else if (line.rfind("type ", 0) == 0) {
      auto f = splitBar(line.substr(5));
      if (f.size() != 4) fail("type CATEGORY|YEARS|TYPE|YEARS");
      if (f[0].size() > 25) fail("a category name holds at most 25 characters");
      if (f[2].size() > 27) fail("a type name holds at most 27 characters");
      if (f[1].size() != 9 || f[3].size() != 9) fail("years are 9 characters");
      s.types.push_back({f[0], f[1], f[2], f[3], "", {}});
      seen.clear();
    } else if (line.rfind("grades ", 0) == 0) {
      if (s.types.empty()) fail("grades before a type");
      s.types.back().grades = line.substr(7);
    } else if (line.rfind("source ", 0) == 0) {
      // A note for the reader.
    } else {
      if (s.types.empty()) fail("a coin before a type");
      Type& t = s.types.back();
      auto f = splitBar(line);
      if (f.size() != 5) fail("a coin is YEAR|MINT MARK|VARIETY|KIND|MINTAGE");
      Coin c;
      try {
        c.year = std::stoi(f[0]);
        c.mintage = std::stod(f[4]);
      } catch (const std::exception&) {
        fail("year or mintage is not a number");
      }
      c.mm = store::fixedText(f[1], 2);
      bool known = false;
      for (const auto& m : mintCodes) known = known || m == c.mm;
      if (!known) fail("mint mark \"" + f[1] + "\" is not in the mint mark table");
      if (f[2].size() > 25) fail("a variety holds at most 25 characters");
      c.variety = f[2];
      c.kind = kindNumber(f[3]);
      if (c.kind < 0) fail("unknown coinage kind \"" + f[3] + "\"");
      int first = yearAt(t.typeYears, 0);
      int last = yearAt(t.typeYears, 5);
      if (c.year < first || (last != 0 && c.year > last)) fail("year outside the type's years " + t.typeYears);
      if (c.mintage < 0) fail("negative mintage");
      if (!seen.insert({c.year, c.mm, c.variety}).second) fail("this coin is listed twice");
      t.coins.push_back(c);
    }
  }
  if (s.name.empty()) throw Failure(file.string() + ": no set line");
  return s;
}

void writeBinary(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw Failure("cannot write " + p.string());
}

void writeSet(const fs::path& outDir, const Set& s, const std::vector<std::string>& mintCodes) {
  std::ostringstream cat;
  cat << "    BRENTAX CAT  " << s.name << " starter catalogue (" << s.country << ")\r\n";
  const bool canadian = s.country == "Canada";
  std::vector<std::uint8_t> imp, mnt;
  auto append = [](std::vector<std::uint8_t>& file, const imports::ImportRecord& r) {
    store::Bytes b = r.encode();
    file.insert(file.end(), b.begin(), b.end());
  };
  append(imp, imports::makeHeader(canadian ? "BRENTAX CANADA" : "BRENTAX"));
  append(mnt, imports::makeHeader("BRENTAX MINTAGE"));
  int number = 0;
  for (const Type& t : s.types) {
    ++number;
    char num[16];
    std::snprintf(num, sizeof num, "%4d", number);
    cat << num << store::fixedText(t.category, 25) << t.categoryYears << ' ' << store::fixedText(t.name, 27)
        << t.typeYears << "\r\n";
    for (const Coin& c : t.coins) {
      imports::ImportRecord r;
      r.category = static_cast<std::int16_t>(number);
      r.year = static_cast<std::int16_t>(c.year);
      for (std::size_t i = 0; i < mintCodes.size(); ++i)
        if (mintCodes[i] == c.mm) r.mm = static_cast<std::int16_t>(i);
      r.variety = store::fixedText(c.variety, 25);
      r.exists = static_cast<std::int16_t>(c.kind);
      r.mmCode = c.mm;
      r.mintage = c.mintage;
      append(imp, r);
      append(mnt, r);
    }
  }
  std::string text = cat.str();
  writeBinary(outDir / (s.name + ".CAT"), std::vector<std::uint8_t>(text.begin(), text.end()));
  writeBinary(outDir / (s.name + ".IMP"), imp);
  writeBinary(outDir / (s.name + ".MNT"), mnt);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: gen-catalogue OUTDIR TABLES SET...\n";
    return 2;
  }
  try {
    const fs::path outDir = argv[1];
    fs::create_directories(outDir);
    std::vector<std::string> tables = readLines(argv[2]);
    std::vector<std::string> mintCodes;
    std::ostringstream manifest;
    manifest << "# The starter catalogue's manifest, written by the build (tools/gen-catalogue)\n"
             << "# from data/catalogue; brentax-tool new reads it.\n";
    for (const auto& l : tables) {
      if (l.empty() || l[0] == '#') continue;
      manifest << l << '\n';
      if (l.rfind("mintmark ", 0) == 0) mintCodes.push_back(store::fixedText(splitBar(l.substr(9))[0], 2));
    }
    for (int k = 3; k < argc; ++k) {
      Set s = readSet(argv[k], mintCodes);
      writeSet(outDir, s, mintCodes);
      manifest << "set " << s.name << '\n';
      for (const Type& t : s.types) manifest << "template " << t.category << '|' << t.name << '|' << t.grades << '\n';
    }
    std::string m = manifest.str();
    writeBinary(outDir / "starter.txt", std::vector<std::uint8_t>(m.begin(), m.end()));
  } catch (const std::exception& e) {
    std::cerr << "gen-catalogue: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
