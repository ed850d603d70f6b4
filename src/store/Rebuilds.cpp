// Repairs and migrations: the two index rebuilds, the upgrades to versions 1
// and 2, and the conversion of old purchase sources into the vendor table.

#include <cmath>
#include <unordered_map>

#include "store/DataSet.h"
#include "store/Error.h"
#include "store/FileCatalog.h"
#include "store/Lenient.h"

namespace store {

void DataSet::rebuildCoinListIndex(const ProgressFn& progress) {
  std::int32_t n = coinFile.recordCount();
  Bytes image = coinFile.readBlock(1, n);
  std::unordered_map<std::int16_t, std::vector<int>> bySerial;
  for (int i = 0; i < categoryCount(); ++i) bySerial[categories[static_cast<std::size_t>(i)].SER].push_back(i);
  for (std::int32_t r = 1; r <= n; ++r) {
    const std::uint8_t* p = image.data() + static_cast<std::size_t>(r - 1) * CoinRecord::kSize;
    std::int32_t nkey = getLong(p + 14);
    std::int32_t pkey = getLong(p + 18);
    if (nkey > 0 && pkey == 0) {
      auto it = bySerial.find(getInt(p));
      if (it != bySerial.end())
        for (int i : it->second) categories[static_cast<std::size_t>(i)].firstCoin = static_cast<std::int16_t>(r);
    }
    if (r % 1000 == 0 && progress) progress();
  }
  ByteFile f;
  f.open(pathOf(files::kCategory));
  for (const auto& c : categories) f.writeIntAt(c.FPOS, c.firstCoin);
}

void DataSet::rebuildPriceIndex(const ProgressFn& progress) {
  std::int32_t n = coinFile.recordCount();
  Bytes image = coinFile.readBlock(1, n);
  // The first record with each coin number, as a search from record 1 finds it.
  std::unordered_map<std::int32_t, std::int32_t> firstByUnique;
  for (std::int32_t r = 1; r <= n; ++r) {
    std::uint8_t* p = image.data() + static_cast<std::size_t>(r - 1) * CoinRecord::kSize;
    putLong(p + 22, 0);
    firstByUnique.try_emplace(getLong(p + 26), r);
  }
  Bytes prices = priceFile.readAll();
  std::int64_t len = static_cast<std::int64_t>(prices.size());
  std::int64_t p = 17;
  while (p <= len) {
    std::uint8_t b = prices[static_cast<std::size_t>(p - 1)];
    if (b == PriceListHead::kMarker) {
      std::uint8_t u[4] = {0, 0, 0, 0};
      for (int i = 0; i < 4; ++i)
        if (p + i < len) u[i] = prices[static_cast<std::size_t>(p + i)];
      std::int32_t unique = getLong(u);
      if (progress) progress();
      auto it = firstByUnique.find(unique);
      if (it != firstByUnique.end())
        putLong(image.data() + static_cast<std::size_t>(it->second - 1) * CoinRecord::kSize + 22,
                static_cast<std::int32_t>(p));
      p += 15;
    } else {
      p += 10;
    }
  }
  if (!image.empty()) coinFile.writeAt(0, image.data(), image.size());
}

// Sets the version in the inventory header. A new, empty inventory file gets the
// complete header, so that the open that follows accepts it.
void DataSet::writeInventoryVersion(int version) {
  RecordFile f;
  f.open(pathOf(files::kInventory), files::kInventoryRecordLength);
  InventoryRecord header;
  if (f.length() == 0) {
    header = newInventoryHeader();
    // As the open does for a new inventory: the comment file starts with count
    // 0, whatever an earlier inventory left in it, so that the open which
    // follows finds the two files agreeing.
    ByteFile comments;
    comments.open(pathOf(files::kComment));
    comments.writeIntAt(1, 0);
  } else {
    header = InventoryRecord::decode(f.read(1).data());
  }
  header.purchasePrice = static_cast<float>(version);
  f.write(1, std::span<const std::uint8_t>(header.encode()));
}

void DataSet::upgradeToVersion1() {
  if (auto refusal = checkCategoryFileSize(categories))
    throw StoreError(EFBIG, *refusal, files::kCategory);
  {
    ByteFile f;
    f.open(pathOf(files::kCategory));
    f.seek(1);
    f.writeRaw(std::span<const std::uint8_t>(serializeCategoryFile(categories, true)));
  }
  writeInventoryVersion(1);
  state.fileVersion = 1;
  LoadCategoryTable();
}

void DataSet::upgradeToVersion2() {
  std::int32_t n = coinFile.recordCount();
  Bytes image = coinFile.readBlock(1, n);
  for (std::int32_t r = 0; r < n; ++r) {
    std::uint8_t* p = image.data() + static_cast<std::size_t>(r) * CoinRecord::kSize;
    putDouble(p + 35, static_cast<double>(getSingle(p + 10)));
    putSingle(p + 10, 0.0f);
  }
  if (!image.empty()) coinFile.writeAt(0, image.data(), image.size());
  writeInventoryVersion(2);
  RecordFile ext;
  ext.open(pathOf(files::kVendorExt), files::kVendorExtRecordLength);
  VendorExtRecord empty;
  Bytes rec = empty.encode();
  std::int32_t vendors = static_cast<std::int32_t>(vendorNames.size()) - 1;
  for (std::int32_t k = 1; k <= vendors; ++k) ext.write(k, std::span<const std::uint8_t>(rec));
  state.fileVersion = 2;
}

void DataSet::convertVendors() {
  if (state.fileVersion != 0) return;
  services_->DisableMainMenus();
  try {
    RecordFile inv;
    inv.open(pathOf(files::kInventory), files::kInventoryRecordLength);
    std::int32_t n = inv.recordCount();
    // A file without the signature is not an inventory file: the open refuses
    // it and leaves it as it is, so its records are not converted either.
    if (n <= 1 || !hasInventorySignature(InventoryRecord::decode(inv.read(1).data()))) {
      services_->EnableMainMenus();
      return;
    }
    services_->messageBox(MessageStyle::Information,
                          "A new vendor table is being created from purchase sources in your inventory.  "
                          "Also a new grading services table is being created.  Further instructions "
                          "after process is complete.");
    Bytes image = inv.readBlock(2, n - 1);
    std::vector<std::string> sources;
    auto recordAt = [&](std::int32_t r) { return image.data() + static_cast<std::size_t>(r - 2) * InventoryRecord::kSize; };
    for (std::int32_t r = 2; r <= n; ++r) {
      std::string s = trimRight(getText(recordAt(r) + 38, 10));
      if (s.empty()) continue;
      bool known = false;
      for (const auto& x : sources)
        if (x == s) {
          known = true;
          break;
        }
      if (!known) sources.push_back(s);
    }
    {
      RecordFile vendors;
      vendors.open(pathOf(files::kVendor), files::kVendorRecordLength);
      std::int32_t k = 1;
      for (const auto& s : sources) {
        VendorRecord v;
        v.name = fixedText(s, 35);
        vendors.write(k++, std::span<const std::uint8_t>(v.encode()));
      }
    }
    for (std::int32_t r = 2; r <= n; ++r) {
      std::uint8_t* p = recordAt(r);
      std::string s = trimRight(getText(p + 38, 10));
      std::int16_t source = 0;
      if (!s.empty())
        for (std::size_t k = 0; k < sources.size(); ++k)
          if (sources[k] == s) {
            source = static_cast<std::int16_t>(k + 1);
            break;
          }
      putInt(p + 69, source);
      putText(p + 38, 10, "");
      putInt(p + 71, static_cast<std::int16_t>(lenientNumber(getText(p + 60, 1))));
      putText(p + 60, 1, " ");
      inv.write(r, std::span<const std::uint8_t>(p, InventoryRecord::kSize));
    }
    inv.close();
    services_->messageBox(
        MessageStyle::Information,
        "Conversion is now complete.  From the categories menu, select Tables, then select Vendors.  "
        "Complete the remaining items regarding vendors if desired.  Vendor name can also be changed."
        "\r\rFrom the categories menu, select Tables, then select Grading Services.  This table is now "
        "user modifiable.\r\rUse F1 from either screen to access the help screen for more information "
        "if desired.");
  } catch (const StoreError& e) {
    services_->messageBox(MessageStyle::Stop,
                          "An error was encountered trying to convert the vendor file:\r\r\rError was " + e.text());
  }
  services_->EnableMainMenus();
}

}  // namespace store
