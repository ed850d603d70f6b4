#pragma once
// The invariant check of a whole data set: coin chains, inventory chains,
// comment numbers, price lists and their header counts, description and note
// positions, template coverage, the options file and the inventory signature.
// It only reads: nothing is created or written, a missing file reads as empty,
// and every walk is bounded by its count, the file's length and a record of
// what it has visited, so any damaged input gives problem lines, never a hang.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/Encoding.h"

namespace store {

// The data files of a data set as whole images, by bare file name. A name
// without an image reads as an empty file, as a missing file does.
struct DataSetImages {
  std::map<std::string, Bytes> files;
  const Bytes& get(const std::string& name) const;
};

// The data files the check reads.
const std::vector<std::string>& checkedFileNames();

// Problem lines "FILE: what is wrong" (FILE the bare name, such as brentax.db3),
// in the order of the checks; empty when the data set is sound.
std::vector<std::string> checkDataSet(const DataSetImages& images);

// Reads the data files of `dir` read-only and checks them. A file that cannot
// be read (a directory in its place, no permission) is itself a problem line.
std::vector<std::string> checkDataSet(const std::filesystem::path& dir);

}  // namespace store
