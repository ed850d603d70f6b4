// brentax-peak-memory DIR: starts the data set in DIR as the program does (the
// catalogue load, then the inventory open with its indexes and the start-up
// category) and prints this process's peak resident size, VmHWM, in kB.

#include <fstream>
#include <iostream>
#include <string>

#include "store/DataSet.h"
#include "store/Services.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: brentax-peak-memory DIR\n";
    return 2;
  }
  store::RecordingServices services;
  store::DataSet ds(argv[1], services);
  ds.loadCatalogue();
  int code = ds.ReopenInventory();
  if (code != 0 || !ds.loadProblems().empty()) {
    std::cerr << "brentax-peak-memory: the data set did not start (" << code << ")\n";
    return 1;
  }
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      std::cout << std::stol(line.substr(6)) << "\n";
      return 0;
    }
  }
  std::cerr << "brentax-peak-memory: no VmHWM in /proc/self/status\n";
  return 1;
}
