#pragma once
// The commands of brentax-tool. Each command file registers one Command; main.cpp
// parses nothing but the command name and hands the remaining arguments over.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tool {

// Exit codes of the tool.
inline constexpr int kExitOk = 0;
inline constexpr int kExitProblems = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNotOpened = 3;

struct Command {
  std::string name;
  std::string usage;  // one line, after "brentax-tool "
  std::function<int(const std::vector<std::string>& args)> run;
};

// Registers a command; used through a static CommandRegistration object.
void registerCommand(Command c);
const std::vector<Command>& commands();

struct CommandRegistration {
  explicit CommandRegistration(Command c) { registerCommand(std::move(c)); }
};

// Prints a usage error (message and usage) to stderr and returns kExitUsage.
int usageError(const std::string& message);

}  // namespace tool
