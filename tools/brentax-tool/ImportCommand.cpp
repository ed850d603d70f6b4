// brentax-tool import FILE [DIR]: imports a .CAT, .IMP or .MNT file non-stop
// into the data set through the import window's own routines, printing each
// record's outcome and the window's end text.

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "brentax-tool/Command.h"
#include "brentax-tool/DataLock.h"
#include "brentax-tool/DirArgument.h"
#include "brentax-tool/ToolServices.h"
#include "import/CatalogueImport.h"
#include "store/DataSet.h"

namespace tool {
namespace {

constexpr const char* kUsage = "import FILE [DIR]";

void printBox(ToolServices& services, const imports::Box& box) { services.messageBox(box.style, box.text); }

int runImport(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  if (auto end = parsePositionalArguments(args, "import", kUsage, positional)) return *end;
  if (positional.empty()) return usageError("import: no import file named");
  if (positional.size() > 2) return usageError("import: too many arguments");
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::absolute(positional[0], ec);
  if (!std::filesystem::is_regular_file(file, ec))
    return usageError("import: \"" + positional[0] + "\" is not a file");
  const std::filesystem::path dir = positional.size() == 2 ? positional[1] : ".";
  if (!std::filesystem::is_directory(dir, ec)) return usageError("import: \"" + dir.string() + "\" is not a directory");

  std::unique_ptr<store::InstanceLock> lock;
  if (auto exit = lockDataDirectory(dir, lock)) return *exit;
  ToolServices services;
  store::DataSet ds(dir, services);
  ds.loadCatalogue();
  if (ds.ReopenInventory() != 0) return kExitNotOpened;

  imports::CatalogueImport imp(ds);
  imports::Selection s = imp.select(file);
  if (!s.accepted) {
    if (s.box) printBox(services, *s.box);
    if (!s.msg2.empty())
      std::cerr << oneLine(s.msg2) << (s.reason.empty() ? "" : "  " + oneLine(s.reason)) << '\n';
    return kExitUsage;
  }
  imp.setNonStop(true);
  imports::RunResult r = imp.run([](const imports::Outcome& o) {
    std::cout << oneLine(o.msg2) << ": " << oneLine(store::trimRight(o.lineIn)) << '\n';
  });
  std::cout << oneLine(r.msg2) << '\n';
  for (const auto& b : r.boxes) printBox(services, b);
  imp.restoreCategory();
  return r.failed || r.rejected > 0 ? kExitProblems : kExitOk;
}

const CommandRegistration registration({"import", kUsage, runImport});

}  // namespace
}  // namespace tool
