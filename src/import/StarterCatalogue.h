#pragma once
// The files that come with the system: the shipped catalogue folder (the
// import files of the starter catalogue and its manifest, starter.txt), and
// a new data set made from them.
//
// starter.txt, written by the build from data/catalogue, one item a line:
//   grade NUMBER|ABBREVIATION|DESCRIPTION
//   mintmark CODE|DESCRIPTION          (CODE two characters, blanks kept)
//   country NAME
//   set BASENAME                       (BASENAME.CAT, .IMP and .MNT, in import order)
//   template CATEGORY|TYPE|ABBR ABBR ... (the grade columns of a starter type)
// Lines starting with "#" and empty lines are comments.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/CatalogueFiles.h"

namespace store {
class DataSet;
}

namespace imports {

inline constexpr const char* kManifestName = "starter.txt";

// The fields of a line of the manifest or of the catalogue's sources,
// separated by "|" (an empty field stays one).
std::vector<std::string> splitBar(const std::string& s);

struct StarterTemplate {
  std::string category;
  std::string type;
  std::vector<std::string> grades;  // abbreviations, in column order
};

struct StarterManifest {
  std::vector<store::Grade> grades;
  std::vector<store::MintMark> mintMarks;
  std::vector<std::string> countries;
  std::vector<std::string> sets;
  std::vector<StarterTemplate> templates;
};

// Parses the manifest; throws std::runtime_error naming the line that is wrong.
StarterManifest parseStarterManifest(const std::string& text);

// The shipped catalogue folder for a program in `exeDir`: "catalogue" beside
// the program in the build tree, "../share/brentax/catalogue" when installed.
std::optional<std::filesystem::path> findShippedCatalogue(const std::filesystem::path& exeDir);
// The folder of the running program (from /proc/self/exe).
std::filesystem::path programDirectory();

// True when the data directory already holds a catalogue (a category file
// that is not empty).
bool holdsCatalogue(const std::filesystem::path& dir);

// Makes the started data set `ds` (an empty one) a ready data set: the
// manifest's grades, mint marks, one blank variety and countries; every set
// imported (categories, coins, mintages) non-stop through CatalogueImport;
// the starter templates; the quick start script when one comes with the
// program. `report` gets one line per import (its file and end
// text) and every message the import would show. Returns false when any
// record was rejected or an import failed.
bool makeStarterDataSet(store::DataSet& ds, const std::filesystem::path& shipped,
                        const std::function<void(const std::string& line)>& report);

}  // namespace imports
