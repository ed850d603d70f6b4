#pragma once
// The fuzz input format: a whole data set in one byte string. The input is a
// sequence of records [file byte][u16 little-endian length][bytes]. The file
// byte, taken modulo the number of data files, names the file; records naming
// the same file append to it, so a file longer than 65,535 bytes takes several
// records; a record cut short by the end of the input keeps what is there. A
// file that no record names does not exist; a record of length 0 makes it
// exist empty. The table of file numbers never changes, so inputs kept in the
// corpus stay meaningful.

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace fuzzing {

using Bytes = std::vector<std::uint8_t>;
// Bare file name -> content, for the files that exist.
using FileSet = std::map<std::string, Bytes>;

// The data files an input can hold, in file-number order.
const std::vector<std::string>& framedFileNames();

FileSet unframe(std::span<const std::uint8_t> input);
Bytes frame(const FileSet& files);

// The data files of a directory (those of framedFileNames() that exist).
FileSet readDataFiles(const std::filesystem::path& dir);
// Every regular file of a directory, whatever its name.
FileSet readAllFiles(const std::filesystem::path& dir);
void writeFiles(const std::filesystem::path& dir, const FileSet& files);
// One file's content; empty when it does not exist.
Bytes readFileIfAny(const std::filesystem::path& file);
// The size of every entry of a directory; anything but a regular file is
// listed by its name and a slash, with size 0.
std::map<std::string, std::uintmax_t> fileSizes(const std::filesystem::path& dir);

}  // namespace fuzzing
