#pragma once
// The two fuzz targets as plain functions, so that the libFuzzer entry points
// and the replay test run exactly the same code. Each takes one framed data set
// (see Framing.h), writes it into the process's scratch directory and runs the
// store over it. A damaged file may give a StoreError naming that file where
// the caller of that operation would show it; anything else that escapes (an
// exception of another kind, a StoreError without a file) is a fault, and so
// is every broken property a target checks. Sanitizer reports and hangs are
// caught by the sanitizers and by libFuzzer's timeout.

#include <cstdint>
#include <span>
#include <string>

namespace fuzzing {

// Start-up as the program runs it: loadCatalogue(), ReopenInventory(), then
// every category made current in turn. Returns an empty string when every
// property held, else a description of the one that broke.
std::string runStartup(std::span<const std::uint8_t> input);

// The read-only invariant check of the data directory; when it finds nothing
// wrong, the start-up over the same files must find nothing wrong either.
// Returns an empty string when every property held, else a description of the
// one that broke.
std::string runCheck(std::span<const std::uint8_t> input);

}  // namespace fuzzing
