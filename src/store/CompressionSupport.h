#pragma once
// What the five compressions share (inside the store only): strict reads of
// the files on disk, the commit of a compression's change, and the error that
// tells the frame how far a compression got.

#include <functional>
#include <string>
#include <vector>

#include "store/CatalogueFiles.h"
#include "store/Encoding.h"
#include "store/Error.h"

namespace store {

class DataSet;
class FileSetChange;

// An error of a compression with what the message needs to say about it: the
// step that failed (shown after an inventory compression's error) and whether
// the change had already committed (its files are then the new ones at the
// next start-up, and the message says so).
class CompressionError : public StoreError {
 public:
  CompressionError(const StoreError& e, int step, bool committed)
      : StoreError(e.number(), e.text(), e.file()), step_(step), committed_(committed) {}
  int step() const { return step_; }
  bool committed() const { return committed_; }

 private:
  int step_;
  bool committed_;
};

namespace compression {

// The whole content of a data file as it is on disk now (empty when missing).
Bytes readDataFile(const DataSet& ds, const char* name);

// The category table as the category file holds it now, parsed strictly.
std::vector<CategoryEntry> categoriesOnDisk(const DataSet& ds);

// Commits the change and lets the long-lived files follow it. A failure after
// the commit point is retried once at once by finishing the change as a
// start-up would; when that fails too, a CompressionError with committed()
// set is thrown. A failure before it throws a CompressionError for `step`
// with the old files in place.
void commitChange(DataSet& ds, FileSetChange& change, int step);
// The same, and once the change has reached the files (whether or not the
// rest of the commit failed) `follow` brings the tables in memory to the new
// files before the error, if any, goes on.
void commitChange(DataSet& ds, FileSetChange& change, int step, const std::function<void()>& follow);

// A damaged-file error of a compression: it stops before anything is written.
StoreError damaged(const char* file, const std::string& what);

// The counted text at 1-based `position` of a file image; a text that does not
// lie whole inside the image is damage (`what` names the entry).
std::string countedTextAt(const Bytes& image, std::int64_t position, const char* file, const std::string& what);

// A text as the compressions keep it: trailing blanks (the padding of a text
// that was shortened in place) dropped, and never empty, so that every entry
// keeps a byte for an editor to write into.
std::string compactText(const std::string& stored);

}  // namespace compression
}  // namespace store
