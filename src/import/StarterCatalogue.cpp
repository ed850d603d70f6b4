#include "import/StarterCatalogue.h"

#include <sstream>
#include <stdexcept>
#include <system_error>

#include "import/CatalogueImport.h"
#include "store/DataSet.h"
#include "store/Durable.h"
#include "store/Error.h"
#include "store/FileCatalog.h"
#include "store/Records.h"
#include "store/Templates.h"

namespace imports {

namespace fs = std::filesystem;

std::vector<std::string> splitBar(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == '|') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

namespace {

std::string trimmed(std::string_view s) { return store::trimLeft(store::trimRight(s)); }

}  // namespace

StarterManifest parseStarterManifest(const std::string& text) {
  StarterManifest m;
  std::istringstream in(text);
  std::string line;
  int no = 0;
  auto bad = [&](const std::string& what) {
    throw std::runtime_error(std::string(kManifestName) + " line " + std::to_string(no) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto sp = line.find(' ');
    if (sp == std::string::npos) bad("no value");
    std::string key = line.substr(0, sp);
    std::string value = line.substr(sp + 1);
    if (key == "grade") {
      auto f = splitBar(value);
      if (f.size() != 3) bad("a grade is NUMBER|ABBREVIATION|DESCRIPTION");
      store::Grade g;
      try {
        g.number = static_cast<std::int16_t>(std::stoi(f[0]));
      } catch (...) {
        bad("grade number");
      }
      if (f[1].size() > 5) bad("a grade abbreviation has at most 5 characters");
      g.abbreviation = store::fixedText(f[1], 5);
      g.description = f[2];
      m.grades.push_back(std::move(g));
    } else if (key == "mintmark") {
      auto f = splitBar(value);
      if (f.size() != 2 || f[0].size() != 2) bad("a mint mark is CODE|DESCRIPTION with a code of 2 characters");
      m.mintMarks.push_back({f[0], f[1]});
    } else if (key == "country") {
      m.countries.push_back(value);
    } else if (key == "set") {
      m.sets.push_back(value);
    } else if (key == "template") {
      auto f = splitBar(value);
      if (f.size() != 3) bad("a template is CATEGORY|TYPE|GRADES");
      StarterTemplate t{f[0], f[1], {}};
      std::istringstream g(f[2]);
      std::string a;
      while (g >> a) t.grades.push_back(a);
      m.templates.push_back(std::move(t));
    } else {
      bad("unknown item \"" + key + "\"");
    }
  }
  return m;
}

fs::path programDirectory() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

std::optional<fs::path> findShippedCatalogue(const fs::path& exeDir) {
  std::error_code ec;
  for (const fs::path& p : {exeDir / "catalogue", exeDir / ".." / "share" / "brentax" / "catalogue"}) {
    if (fs::is_regular_file(p / kManifestName, ec)) return fs::weakly_canonical(p, ec);
  }
  return std::nullopt;
}

bool holdsCatalogue(const fs::path& dir) {
  std::error_code ec;
  auto size = fs::file_size(dir / store::files::kCategory, ec);
  return !ec && size > 0;
}

bool makeStarterDataSet(store::DataSet& ds, const fs::path& shipped,
                        const std::function<void(const std::string&)>& report) {
  StarterManifest m;
  {
    store::File f;
    f.open(shipped / kManifestName, store::OpenMode::ReadOnly);
    store::Bytes b = f.readAll();
    m = parseStarterManifest(std::string(b.begin(), b.end()));
  }

  // The tables first: the coin files name their mint marks by code, the
  // Canadian files need Canada and the H mint mark.
  ds.grades = m.grades;
  ds.mintMarks = m.mintMarks;
  ds.varieties = {" "};
  ds.SaveSmallTables();
  ds.LoadSmallTables();
  store::Bytes countries;
  for (const auto& name : m.countries) {
    store::NameRecord r;
    r.name = name;
    store::Bytes rec = r.encode(store::kCountryNameLength);
    countries.insert(countries.end(), rec.begin(), rec.end());
  }
  ds.replaceWhole(store::files::kCountry, countries);
  ds.LoadCountries();

  bool clean = true;
  auto show = [&](const Box& b) {
    const char* prefix = b.style == store::MessageStyle::Stop      ? "stop: "
                         : b.style == store::MessageStyle::Confirm ? "confirm: "
                         : b.style == store::MessageStyle::Warning ? "warning: "
                                                                   : "information: ";
    report(prefix + b.text);
  };
  for (const auto& set : m.sets) {
    std::optional<fs::path> copyDir;
    for (const char* ext : {".CAT", ".IMP", ".MNT"}) {
      fs::path file = shipped / (set + ext);
      // The coin and mintage files were given their category numbers where
      // they could be written: beside the category file, or in the data
      // directory when the shipped folder is read-only.
      if (copyDir && std::string(ext) != ".CAT") file = *copyDir / (set + ext);
      std::error_code ec;
      if (!fs::is_regular_file(file, ec)) {
        if (std::string(ext) == ".MNT") continue;
        report(file.string() + ": missing");
        clean = false;
        continue;
      }
      CatalogueImport imp(ds);
      Selection s = imp.select(file);
      if (!s.accepted) {
        if (s.box) show(*s.box);
        report(file.string() + ": " + s.msg2 + (s.reason.empty() ? "" : "  " + s.reason));
        clean = false;
        continue;
      }
      imp.setNonStop(true);
      RunResult r = imp.run();
      if (imp.rewrittenCopy()) copyDir = *imp.rewrittenCopy();
      report(file.filename().string() + ": " + r.msg2);
      for (const auto& b : r.boxes)
        if (b.style == store::MessageStyle::Stop) show(b);
      // A clean import of its own files rejects nothing.
      if (r.failed || r.rejected > 0) clean = false;
      imp.restoreCategory();
    }
  }

  // The quick start tour reads its script from the data directory.
  {
    std::error_code ec;
    const fs::path tour = shipped.parent_path() / store::files::kQuickStart;
    if (fs::is_regular_file(tour, ec) && !fs::exists(ds.pathOf(store::files::kQuickStart), ec)) {
      store::File f;
      f.open(tour, store::OpenMode::ReadOnly);
      store::Bytes script = f.readAll();
      store::replaceFile(ds.pathOf(store::files::kQuickStart), script);
    }
  }

  // One template per category serial; a type the manifest has no template
  // for gets none.
  std::vector<store::Template> bySerial(static_cast<std::size_t>(std::max<int>(ds.highestSER, 0)));
  for (const auto& e : ds.categories) {
    if (e.SER < 1) continue;
    for (const auto& t : m.templates) {
      if (t.category != trimmed(e.CATdesc) || t.type != trimmed(e.TYPE)) continue;
      store::Template cols;
      for (const auto& a : t.grades)
        for (const auto& g : ds.grades)
          if (trimmed(g.abbreviation) == a) {
            cols.push_back(g.number);
            break;
          }
      bySerial[static_cast<std::size_t>(e.SER - 1)] = cols;
      break;
    }
  }
  store::writeGradeTemplates(ds, bySerial);
  return clean;
}

}  // namespace imports
