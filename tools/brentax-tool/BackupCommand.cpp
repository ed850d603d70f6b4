// brentax-tool backup DIR TARGET: the backup window's backup without a window,
// for scheduled backups. Every data file of DIR goes into the folder TARGET
// (created when missing) through a temporary name, flushed, read back and
// compared, before the copies replace an earlier backup there all together.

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
#include "store/Backup.h"
#include "store/DataSet.h"
#include "store/Durable.h"
#include "store/Error.h"

namespace tool {
namespace {

constexpr const char* kUsage = "backup DIR TARGET";

// A message on one line. Its paths are the system's own (UTF-8), not texts of
// the data files, so there is no code page to convert.
std::string flat(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

int run(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  if (auto end = parsePositionalArguments(args, "backup", kUsage, positional)) return *end;
  if (positional.size() != 2) return usageError("backup: give the data directory and the target folder");
  const std::filesystem::path dir = positional[0];
  const std::filesystem::path target = positional[1];
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec))
    return usageError("backup: \"" + dir.string() + "\" is not a directory");
  if (auto refusal = store::refuseBackupTarget(dir, target)) return usageError("backup: " + flat(*refusal));

  std::unique_ptr<store::InstanceLock> lock;
  if (auto code = lockDataDirectory(dir, lock)) return *code;

  ToolServices services;
  try {
    // A change that a crash interrupted is finished first (as a start-up
    // would), so that the files copied are one whole data set.
    store::recoverInterruptedChanges(dir);
    store::DataSet ds(dir, services);
    auto files = store::listBackupFiles(dir, store::BackupChoice::DataFilesOnly);
    if (files.empty()) {
      std::cerr << "stop: No files were found to backup\n";
      return kExitProblems;
    }
    auto copied = [](const store::BackupFile& f) {
      std::error_code sizeError;
      auto size = std::filesystem::file_size(f.source, sizeError);
      std::cout << f.name << ' ' << (sizeError ? 0 : size) << " bytes\n";
    };
    bool optionsRead = true;
    try {
      ds.LoadOptions();
    } catch (const store::StoreError& e) {
      // A damaged data set is the one that most needs its backup: the files
      // are copied as they are, and the date goes unrecorded rather than
      // written over options that could not be read.
      optionsRead = false;
      std::cerr << "warning: " << flat(e.what()) << "; the date of this backup is not recorded\n";
    }
    if (optionsRead) store::backupDataSet(ds, files, target, true, copied);
    else store::copyBackupFiles(files, target, true, copied);
    std::cout << files.size() << " files copied to " << target.string() << " and verified\n";
    return kExitOk;
  } catch (const store::StoreError& e) {
    std::cerr << "stop: Open failed " << flat(e.what()) << " The backup files already in " << target.string()
              << " are as they were.\n";
    return kExitProblems;
  }
}

const CommandRegistration registration{Command{"backup", kUsage, run}};

}  // namespace
}  // namespace tool
