#pragma once
// The arguments the data-set commands share. Options are not taken (but -h and
// --help); "--" ends them so that a file or directory whose name starts with
// "-" can be named. "[DIR]": at most one data directory, the current
// directory when none is given.

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "brentax-tool/Command.h"

namespace tool {

// Collects the arguments that are not options into `positional` and returns
// nothing when they are good; otherwise returns the exit code to end the
// command with (after the help, or the usage error for an unknown option).
inline std::optional<int> parsePositionalArguments(const std::vector<std::string>& args, const std::string& command,
                                                   const std::string& usage, std::vector<std::string>& positional) {
  bool optionsEnded = false;
  for (const auto& a : args) {
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (a == "-h" || a == "--help")) {
      std::cout << "usage: brentax-tool " << usage << '\n';
      return kExitOk;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      return usageError(command + ": unknown option \"" + a + "\"");
    } else {
      positional.push_back(a);
    }
  }
  return std::nullopt;
}

// Sets `dir` and returns nothing when the arguments are good; otherwise returns
// the exit code to end the command with (after the usage error or the help).
inline std::optional<int> parseDirArgument(const std::vector<std::string>& args, const std::string& command,
                                           const std::string& usage, std::filesystem::path& dir) {
  std::vector<std::string> positional;
  if (auto end = parsePositionalArguments(args, command, usage, positional)) return end;
  if (positional.size() > 1) return usageError(command + ": too many arguments");
  dir = positional.empty() ? std::filesystem::path(".") : std::filesystem::path(positional[0]);
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec))
    return usageError(command + ": \"" + dir.string() + "\" is not a directory");
  return std::nullopt;
}

}  // namespace tool
