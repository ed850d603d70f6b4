// The price compression: every coin's price list, in category and chain
// order, written into a new price file with its live entries one after
// another (the entries of price 0 are dropped, a list left without entries
// goes with its head), and every coin's new list position written into a new
// coin file. The two replace the old ones together.

#include <algorithm>

#include "store/Compression.h"
#include "store/CompressionSupport.h"
#include "store/DataSet.h"
#include "store/Durable.h"
#include "store/FileCatalog.h"

namespace store {

namespace {
std::string n2s(long long v) { return std::to_string(v); }
}  // namespace

void compressPriceFile(DataSet& ds) {
  Bytes coins;  // the coin file with its new price list positions
  Bytes prices(PriceHeader::kSize, 0);  // the new price file, its header written last
  PriceHeader header;
  auto append = [&prices](std::size_t n) {
    prices.resize(prices.size() + n);
    return prices.data() + prices.size() - n;
  };
  try {
    const std::vector<CategoryEntry> categories = compression::categoriesOnDisk(ds);
    coins = compression::readDataFile(ds, files::kCoin);
    const Bytes old = compression::readDataFile(ds, files::kPrice);
    const auto len = static_cast<std::int64_t>(old.size());
    const auto records = static_cast<std::int32_t>(coins.size() / CoinRecord::kSize);
    std::vector<std::uint8_t> reached(static_cast<std::size_t>(records) + 1, 0);
    // A list with more entries than the file can hold runs in a loop. (A
    // count, not a record of the positions met: the lists lie scattered over
    // the file, and a second scattered array would double the cost of the
    // walk.)
    const std::int64_t mostEntries = std::max<std::int64_t>(0, (len - PriceHeader::kSize) / PriceEntry::kSize);

    for (std::size_t i = 0; i < categories.size(); ++i) {
      const CategoryEntry& e = categories[i];
      auto cat = [&] { return "category " + n2s(static_cast<long long>(i + 1)) + " (serial " + n2s(e.SER) + ")"; };
      std::int32_t r = e.firstCoin;
      for (int j = 0; j < e.CNT; ++j) {
        if (r < 1 || r > records)
          throw compression::damaged(files::kCoin, cat() + ": coin " + n2s(j + 1) + " of its chain would be record " +
                                                       n2s(r) + ", outside the file (" + n2s(records) + " records)");
        if (reached[static_cast<std::size_t>(r)] != 0)
          throw compression::damaged(files::kCoin, cat() + ": its chain reaches coin record " + n2s(r) +
                                                       " a second time (a loop, or a record two chains share)");
        reached[static_cast<std::size_t>(r)] = 1;
        std::uint8_t* rec = coins.data() + static_cast<std::size_t>(r - 1) * CoinRecord::kSize;
        // Named only for an error: the names of 30,000 coins would cost more
        // than their lists.
        auto coin = [&] { return "coin " + n2s(getLong(rec + 26)) + " (coin record " + n2s(r) + ")"; };
        std::int32_t p = getLong(rec + 22);
        std::int32_t position = 0;  // the coin's new list position, 0 when nothing is left
        if (p != 0) {
          if (p < PriceHeader::kSize + 1 || p + PriceListHead::kSize - 1 > len)
            throw compression::damaged(files::kPrice, "the price list of " + coin() + " at position " + n2s(p) +
                                                          " lies outside the file (" + n2s(len) + " bytes)");
          std::int64_t met = 0;
          std::size_t lastNext = 0;  // offset of the next field of the last entry written
          std::int64_t q = static_cast<std::int64_t>(p) + PriceListHead::kSize;
          for (;;) {
            if (q < PriceHeader::kSize + 1 || q + PriceEntry::kSize - 1 > len)
              throw compression::damaged(files::kPrice, "the price list of " + coin() + " reaches position " + n2s(q) +
                                                            ", outside the file (" + n2s(len) + " bytes)");
            if (++met > mostEntries)
              throw compression::damaged(files::kPrice, "the price list of " + coin() +
                                                            " runs into a loop: it goes on past the " + n2s(mostEntries) +
                                                            " entries the file can hold");
            const PriceEntry entry = PriceEntry::decode(old.data() + q - 1);
            if (entry.price != 0.0f) {
              if (position == 0) {
                position = static_cast<std::int32_t>(prices.size() + 1);
                PriceListHead head;
                head.unique = getLong(rec + 26);
                head.encode(append(PriceListHead::kSize));
                ++header.C;
              }
              // The next entry follows directly; the last one's link is cleared below.
              PriceEntry kept = entry;
              kept.next = static_cast<std::int32_t>(prices.size() + PriceEntry::kSize + 1);
              kept.encode(append(PriceEntry::kSize));
              lastNext = prices.size() - 4;
              ++header.E;
            }
            if (entry.next == 0) break;
            q = entry.next;
          }
          if (position != 0) putLong(prices.data() + lastNext, 0);
        }
        putLong(rec + 22, position);
        r = getLong(rec + 14);
      }
    }
    // Coins that no chain reaches are removed ones; a list position they kept
    // would point into the new file at a list that is not theirs.
    for (std::int32_t r = 1; r <= records; ++r)
      if (reached[static_cast<std::size_t>(r)] == 0)
        putLong(coins.data() + static_cast<std::size_t>(r - 1) * CoinRecord::kSize + 22, 0);
  } catch (const StoreError& e) {
    throw CompressionError(e, 1, false);
  }
  header.Z = 0;
  // C is a long like E: as a 16-bit write it would wrap above 32,767 lists.
  header.encode(prices.data());

  FileSetChange change(ds.dir());
  try {
    change.replace(files::kPrice, std::span<const std::uint8_t>(prices));
  } catch (const StoreError& e) {
    throw CompressionError(e, 1, false);
  }
  try {
    change.replace(files::kCoin, std::span<const std::uint8_t>(coins));
  } catch (const StoreError& e) {
    throw CompressionError(e, 2, false);
  }
  auto follow = [&] {
    ds.priceHeader.E = header.E;
    ds.priceHeader.Z = 0;
    ds.priceHeader.C = header.C;
    // The current category's coin list carries the new positions.
    ds.LoadCoinList();
    ds.LoadCategoryInventory();
  };
  compression::commitChange(ds, change, 3, follow);
}

}  // namespace store
