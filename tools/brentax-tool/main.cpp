// brentax-tool COMMAND [ARGS]: runs one command of the data store without a display.

#include <iostream>
#include <string>
#include <vector>

#include "brentax-tool/Command.h"

namespace tool {

namespace {
std::vector<Command>& registry() {
  static std::vector<Command> r;
  return r;
}
void printUsage(std::ostream& out) {
  out << "usage:\n";
  for (const auto& c : registry()) out << "  brentax-tool " << c.usage << '\n';
}
}  // namespace

void registerCommand(Command c) { registry().push_back(std::move(c)); }
const std::vector<Command>& commands() { return registry(); }

int usageError(const std::string& message) {
  std::cerr << "brentax-tool: " << message << '\n';
  printUsage(std::cerr);
  return kExitUsage;
}

}  // namespace tool

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return tool::usageError("no command given");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << "usage:\n";
    for (const auto& c : tool::commands()) std::cout << "  brentax-tool " << c.usage << '\n';
    return tool::kExitOk;
  }
  for (const auto& c : tool::commands()) {
    if (c.name == args[0]) {
      try {
        return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
      } catch (const std::exception& e) {
        std::cerr << "brentax-tool: " << e.what() << '\n';
        return tool::kExitNotOpened;
      }
    }
  }
  return tool::usageError("unknown command \"" + args[0] + "\"");
}
