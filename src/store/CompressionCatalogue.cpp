// The compressions of the catalogue: the description file with its index, and
// the coin file with the first coin of every category.

#include <cerrno>

#include "store/Compression.h"
#include "store/CompressionSupport.h"
#include "store/DataSet.h"
#include "store/Durable.h"
#include "store/FileCatalog.h"

namespace store {

namespace {

std::string n2s(long long v) { return std::to_string(v); }

}  // namespace


void compressDescriptionFile(DataSet& ds) {
  std::vector<std::int32_t> positions;
  BufferWriter texts;
  try {
    const Bytes old = compression::readDataFile(ds, files::kDescription);
    const Bytes oldIndex = compression::readDataFile(ds, files::kDescriptionIndex);
    const std::vector<std::int32_t> index =
        parseDescriptionIndex(std::span<const std::uint8_t>(oldIndex), files::kDescriptionIndex);
    positions.reserve(index.size());
    for (std::size_t k = 0; k < index.size(); ++k) {
      std::string t = compression::compactText(
          compression::countedTextAt(old, index[k], files::kDescription, "description " + n2s(static_cast<long long>(k + 1))));
      positions.push_back(static_cast<std::int32_t>(texts.size() + 1));
      texts.putCounted(t);
    }
  } catch (const CompressionError&) {
    throw;
  } catch (const StoreError& e) {
    throw CompressionError(e, 1, false);
  }

  FileSetChange change(ds.dir());
  try {
    change.replace(files::kDescription, std::span<const std::uint8_t>(texts.bytes()));
  } catch (const StoreError& e) {
    throw CompressionError(e, 1, false);
  }
  try {
    Bytes index = serializeDescriptionIndex(positions);
    change.replace(files::kDescriptionIndex, std::span<const std::uint8_t>(index));
  } catch (const StoreError& e) {
    throw CompressionError(e, 2, false);
  }
  // The index in memory names positions of the new file from the commit on.
  compression::commitChange(ds, change, 3, [&] { ds.descriptionIndex = std::move(positions); });
}

void compressCoinFile(DataSet& ds) {
  Bytes coins, categoryImage;
  try {
    const std::vector<CategoryEntry> categories = compression::categoriesOnDisk(ds);
    const Bytes old = compression::readDataFile(ds, files::kCoin);
    categoryImage = compression::readDataFile(ds, files::kCategory);
    const auto records = static_cast<std::int32_t>(old.size() / CoinRecord::kSize);
    std::vector<std::uint8_t> taken(static_cast<std::size_t>(records) + 1, 0);
    coins.reserve(old.size());
    std::int32_t k = 1;
    for (std::size_t i = 0; i < categories.size(); ++i) {
      const CategoryEntry& e = categories[i];
      const std::string cat = "category " + n2s(static_cast<long long>(i + 1)) + " (serial " + n2s(e.SER) + ")";
      if (e.CNT < 0) throw compression::damaged(files::kCategory, cat + " has a negative coin count");
      // A category without coins keeps its placeholder record.
      const int m = e.CNT == 0 ? 1 : e.CNT;
      std::int32_t r = e.firstCoin;
      for (int j = 0; j < m; ++j) {
        if (r < 1 || r > records)
          throw compression::damaged(files::kCoin, cat + ": coin " + n2s(j + 1) + " of its chain would be record " +
                                                       n2s(r) + ", outside the file (" + n2s(records) + " records)");
        if (taken[static_cast<std::size_t>(r)] != 0)
          throw compression::damaged(files::kCoin, cat + ": its chain reaches coin record " + n2s(r) +
                                                       " a second time (a loop, or a record two chains share)");
        taken[static_cast<std::size_t>(r)] = 1;
        const std::uint8_t* src = old.data() + static_cast<std::size_t>(r - 1) * CoinRecord::kSize;
        std::uint8_t rec[CoinRecord::kSize];
        std::copy(src, src + CoinRecord::kSize, rec);
        const std::int32_t next = getLong(rec + 14);
        if (j == 0) {
          // The category file holds the first coin in 16 bits.
          if (k > 32767)
            throw StoreError(EOVERFLOW, cat + ": its first coin would be record " + n2s(k) +
                                            ", beyond the 32,767 records a category can name",
                             files::kCoin);
          putInt(categoryImage.data() + e.FPOS - 1, static_cast<std::int16_t>(k));
        }
        putLong(rec + 18, j == 0 ? 0 : k - 1);
        putLong(rec + 14, e.CNT == 0 ? CoinRecord::kPlaceholder : (j == m - 1 ? 0 : k + 1));
        coins.insert(coins.end(), rec, rec + CoinRecord::kSize);
        ++k;
        r = next;
      }
    }
  } catch (const CompressionError&) {
    throw;
  } catch (const StoreError& e) {
    throw CompressionError(e, 1, false);
  }

  FileSetChange change(ds.dir());
  try {
    change.replace(files::kCoin, std::span<const std::uint8_t>(coins));
  } catch (const StoreError& e) {
    throw CompressionError(e, 1, false);
  }
  try {
    change.replace(files::kCategory, std::span<const std::uint8_t>(categoryImage));
  } catch (const StoreError& e) {
    throw CompressionError(e, 2, false);
  }
  auto follow = [&ds] {
    // New first coins and record numbers: the category table and the coin
    // list come from the new files, and the inventory's indexes are rebuilt
    // once control is back in the event loop.
    ds.state.reloadInventory = 1;
    ds.LoadCategoryTable();
    ds.LoadCoinList();
  };
  compression::commitChange(ds, change, 3, follow);
}

}  // namespace store
