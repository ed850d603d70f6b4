// The frame every compression runs in, its texts, and the pieces the five
// compressions share (see Compression.h for the design).

#include <cerrno>

#include "store/Compression.h"
#include "store/CompressionSupport.h"
#include "store/DataSet.h"
#include "store/Durable.h"
#include "store/FileCatalog.h"

namespace store {

namespace {

constexpr const char* kNotCompressed = "Files not compressed.";

const CompressionTexts kTexts[] = {
    {"The category file currently has a change pending.  Cannot compress.", "Compressing Category file",
     "Category file compressed", kNotCompressed},
    {"The category coin file currently has a change pending.  Cannot compress.", "Compressing Coin List file",
     "Coin file compressed", kNotCompressed},
    {"The note file currently has a change pending.  Cannot compress.", "Compressing Notes file",
     "Note file compressed", kNotCompressed},
    // After a failed price compression the price index is rebuilt from the
    // price file (see rebuildAfterPriceFailure), as the collector is told.
    {"The price file currently has a change pending.  Cannot compress.", "Compressing Price file",
     "Price file compressed", "Price file will be rebuilt.  This will take a few minutes."},
    {"The Coin Inventory file currently has a change pending.  Cannot compress.", "Compressing Coin Inventory file",
     "Coin Inventory file compressed", kNotCompressed},
};

const char* const kNames[] = {"category", "coin", "notes", "price", "inventory"};

// The data files each compression replaces.
std::vector<const char*> filesOf(CompressGroup g) {
  switch (g) {
    case CompressGroup::Category: return {files::kDescription, files::kDescriptionIndex};
    case CompressGroup::Coin: return {files::kCoin, files::kCategory};
    case CompressGroup::Notes: return {files::kNotes, files::kNotesIndex};
    case CompressGroup::Price: return {files::kPrice, files::kCoin};
    case CompressGroup::Inventory: return {files::kInventory, files::kComment};
  }
  return {};
}

// The window whose unsaved edits the compression would overwrite or outdate.
bool pendingFor(DataSet& ds, CompressGroup g) {
  switch (g) {
    case CompressGroup::Category: return ds.flag(Pending::Category) > 0 || ds.flag(Pending::Description) > 0;
    case CompressGroup::Coin: return ds.flag(Pending::CoinList) > 0;
    case CompressGroup::Notes: return ds.flag(Pending::Notes) > 0;
    case CompressGroup::Price: return ds.flag(Pending::Prices) > 0;
    case CompressGroup::Inventory: return ds.flag(Pending::CoinGrid) > 0;
  }
  return false;
}

// Temporary files a compression of this kind may have left. While a journal
// is in place they belong to a committed change and must stay for the next
// start-up to finish it.
void removeLeftovers(DataSet& ds, CompressGroup g) {
  if (fileExists(ds.pathOf(kJournalName))) return;
  for (const char* name : filesOf(g)) {
    try {
      removeFile(temporaryPathFor(ds.pathOf(name)));
    } catch (const StoreError&) {
      // Writing the temporary file anew removes it first, or fails visibly.
    }
  }
}

// What the tables in memory need after a failure: the coin compression and
// the inventory compression reload as after success, so that whatever the
// disk holds is what the windows show.
void afterFailure(DataSet& ds, CompressGroup g) {
  try {
    if (g == CompressGroup::Coin) {
      ds.state.reloadInventory = 1;
      ds.LoadCategoryTable();
      ds.LoadCoinList();
    } else if (g == CompressGroup::Inventory) {
      ds.ReopenInventory();
    }
  } catch (const StoreError&) {
    // The error being reported is the one that matters.
  }
}

// A failed price compression ends with the price index rebuilt from the price
// file, its progress shown where the compression's was. The files on disk are
// a matching pair then (the old ones, or the new ones once a committed change
// was finished), so the rebuild only confirms what they hold; it is left out
// while a committed change still waits for the next start-up, when the coin
// file and the price file in place may not belong together.
void rebuildAfterPriceFailure(DataSet& ds, const AuditFn& audit) {
  bool alternate = false;
  if (audit) audit("    Rebuilding Price Indexes    ");
  try {
    ds.rebuildPriceIndex([&] {
      alternate = !alternate;
      if (audit) audit(alternate ? "* * Rebuilding Price Indexes * *" : "    Rebuilding Price Indexes    ");
    });
    ds.LoadCoinList();
  } catch (const StoreError& e) {
    ds.services().messageBox(MessageStyle::Stop,
                             "An error was encountered trying to rebuild the price index:\r\r\rError was " + e.text());
    return;
  }
  if (audit) audit("Rebuild successfull");
}

}  // namespace

const CompressionTexts& compressionTexts(CompressGroup group) { return kTexts[static_cast<int>(group)]; }

const char* compressGroupName(CompressGroup group) { return kNames[static_cast<int>(group)]; }

std::optional<CompressGroup> compressGroupByName(const std::string& name) {
  for (int g = 0; g < 5; ++g)
    if (name == kNames[g]) return static_cast<CompressGroup>(g);
  return std::nullopt;
}

CompressionOutcome runCompression(DataSet& ds, CompressGroup group, const AuditFn& audit) {
  const CompressionTexts& texts = compressionTexts(group);
  Services& services = ds.services();
  removeLeftovers(ds, group);
  if (pendingFor(ds, group)) {
    services.messageBox(MessageStyle::Stop, texts.refusal);
    return CompressionOutcome::Refused;
  }
  // Any other window's unsaved edits may hold positions or records that the
  // compression renumbers (the category window rewrites the whole category
  // file with the first coins it read), as for every other change.
  if (ds.anyWindowBusy()) {
    services.messageBox(MessageStyle::Stop, kWindowBusyMessage);
    return CompressionOutcome::Refused;
  }
  services.setBusy(true);
  if (audit) audit(texts.progress);
  std::string result = texts.result;
  try {
    if (ds.readOnly()) throw StoreError(EROFS, errorText(EROFS));
    if (fileExists(ds.pathOf(kJournalName)))
      throw StoreError(EBUSY, kUnfinishedChangeText, kJournalName);
    switch (group) {
      case CompressGroup::Category:
        if (ds.categoryCount() == 0) {
          result = "Category File compressed";
          break;
        }
        compressDescriptionFile(ds);
        break;
      case CompressGroup::Coin: compressCoinFile(ds); break;
      case CompressGroup::Notes: compressNotesFile(ds); break;
      case CompressGroup::Price: compressPriceFile(ds); break;
      case CompressGroup::Inventory:
        if (!compressInventoryFile(ds)) {
          // The message window says why the open failed.
          services.setBusy(false);
          return CompressionOutcome::ReopenFailed;
        }
        break;
    }
  } catch (const StoreError& e) {
    const auto* ce = dynamic_cast<const CompressionError*>(&e);
    afterFailure(ds, group);
    std::string text = std::string(kCompressionErrorText) + "\r\r" + e.what();
    if (group == CompressGroup::Inventory) text += "\r" + std::to_string(ce != nullptr ? ce->step() : 0);
    text += "\r\r";
    const bool waitsForStartUp = ce != nullptr && ce->committed();
    text += waitsForStartUp ? kCompressionFinishedLater : texts.closing;
    services.messageBox(MessageStyle::Stop, text);
    if (group == CompressGroup::Price && !waitsForStartUp && !ds.readOnly()) rebuildAfterPriceFailure(ds, audit);
    services.setBusy(false);
    return CompressionOutcome::Failed;
  }
  if (audit) audit(result);
  services.setBusy(false);
  return CompressionOutcome::Done;
}

namespace compression {

Bytes readDataFile(const DataSet& ds, const char* name) {
  File f;
  f.open(ds.pathOf(name), OpenMode::ReadOnly);
  return f.readAll();
}

std::vector<CategoryEntry> categoriesOnDisk(const DataSet& ds) {
  Bytes image = readDataFile(ds, files::kCategory);
  return parseCategoryFile(std::span<const std::uint8_t>(image), ds.state.fileVersion, files::kCategory);
}

void commitChange(DataSet& ds, FileSetChange& change, int step) {
  // A change whose journal is in place is finished at once when the disk
  // lets it (DataSet::commit); one that is not waits for the next start-up.
  try {
    ds.commit(change);
  } catch (const StoreError& e) {
    throw CompressionError(e, step, change.committed());
  }
}

void commitChange(DataSet& ds, FileSetChange& change, int step, const std::function<void()>& follow) {
  try {
    commitChange(ds, change, step);
  } catch (const CompressionError& e) {
    if (e.committed()) follow();
    throw;
  }
  follow();
}

StoreError damaged(const char* file, const std::string& what) { return StoreError::damaged(file, what); }

std::string countedTextAt(const Bytes& image, std::int64_t position, const char* file, const std::string& what) {
  const auto len = static_cast<std::int64_t>(image.size());
  if (position < 1 || position + 1 > len)
    throw damaged(file, what + ": its position " + std::to_string(position) + " lies outside the file (" +
                            std::to_string(len) + " bytes)");
  std::int16_t L = getInt(image.data() + position - 1);
  if (L < 0 || position + 1 + L > len)
    throw damaged(file, what + ": the text of " + std::to_string(L) + " bytes at position " + std::to_string(position) +
                            " does not fit the file (" + std::to_string(len) + " bytes)");
  return std::string(reinterpret_cast<const char*>(image.data() + position + 1), static_cast<std::size_t>(L));
}

std::string compactText(const std::string& stored) {
  std::string t = trimRight(stored);
  return t.empty() ? std::string(" ") : t;
}

}  // namespace compression
}  // namespace store
