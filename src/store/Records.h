#pragma once
// Fixed-length records: coin, inventory (entry and header), price list items,
// vendor, vendor extension, grading service and country. Texts are held as
// stored (blank padding included) so that rewriting a record that was read
// leaves every byte it does not change as it was.

#include <array>
#include <cstdint>
#include <string>

#include "store/Encoding.h"

namespace store {

// Coin file record, 50 bytes.
struct CoinRecord {
  static constexpr int kSize = 50;
  static constexpr std::int32_t kPlaceholder = 9999999;  // NKey of an entry without coins

  std::int16_t SER = 0;
  std::int16_t Year = 0;
  std::int16_t MM = 0;
  std::int16_t Desc = 0;
  std::int16_t exists = 0;
  float oldMintage = 0;
  std::int32_t NKey = 0;
  std::int32_t PKey = 0;
  std::int32_t PrcPos = 0;
  std::int32_t Unique = 0;
  std::string K = "0";          // text(1)
  std::int16_t fill1 = 0;
  std::int16_t fill2 = 0;
  double Mintage = 0;
  std::string tail = "       ";  // text(7)

  bool isPlaceholder() const { return NKey == kPlaceholder; }
  static CoinRecord decode(const std::uint8_t* p);
  void encode(std::uint8_t* p) const;
  Bytes encode() const;
};

// Inventory file record, 90 bytes. Record 1 is the header (see InventoryHeader).
struct InventoryRecord {
  static constexpr int kSize = 90;

  std::int16_t CAT = 0;
  std::int16_t COIN = 0;
  std::int32_t UNQ = 0;
  std::int16_t QTY = 0;
  std::int16_t GRD = 0;
  std::int16_t ST = 0;
  std::string catalogNo = std::string(6, ' ');   // text(6)
  std::string location = std::string(10, ' ');   // text(10)
  std::int32_t purchaseDate = 0;
  float purchasePrice = 0;
  std::string certNo = std::string(10, ' ');     // text(10)
  std::int16_t commentNo = 0;                     // COM#
  std::int16_t sellQuantity = 0;
  std::int32_t sellDate = 0;
  float sellPrice = 0;
  std::string oldService = " ";                  // text(1)
  std::int32_t NKey = 0;
  std::int32_t PKey = 0;
  std::int16_t source = 0;
  std::int16_t certService = 0;
  std::int32_t reservedLong = 0;
  std::string reservedText = std::string(13, ' ');  // text(13)

  static InventoryRecord decode(const std::uint8_t* p);
  void encode(std::uint8_t* p) const;
  Bytes encode() const;
};

// Status codes of an inventory entry.
enum EntryStatus : std::int16_t {
  kStatusInventory = 1,
  kStatusOnOrder = 2,
  kStatusWant = 3,
  kStatusOther = 4,
  kStatusDeleted = 9,
};

inline constexpr const char* kInventorySignature = "BRENTAX";
inline constexpr int kCurrentVersion = 2;

// The header (record 1) of the inventory file, as the fields of a record:
// UNQ = next entry number, location = signature, purchasePrice = version.
InventoryRecord newInventoryHeader();
bool hasInventorySignature(const InventoryRecord& header);

// Price file items.
struct PriceHeader {
  std::int32_t E = 0;  // price entries in the file
  std::int32_t Z = 0;  // entries whose price is 0
  std::int32_t C = 0;  // coins with a price list
  std::int32_t reserved = 0;
  static constexpr int kSize = 16;
  static PriceHeader decode(const std::uint8_t* p);
  void encode(std::uint8_t* p) const;
};
struct PriceListHead {
  static constexpr int kSize = 5;
  static constexpr std::uint8_t kMarker = 255;
  std::uint8_t marker = kMarker;
  std::int32_t unique = 0;
  static PriceListHead decode(const std::uint8_t* p);
  void encode(std::uint8_t* p) const;
};
struct PriceEntry {
  static constexpr int kSize = 10;
  std::int16_t grade = 0;
  float price = 0;
  std::int32_t next = 0;  // position of the next entry of the list, 0 = last
  static PriceEntry decode(const std::uint8_t* p);
  void encode(std::uint8_t* p) const;
};

// Vendor file record, 219 bytes.
struct VendorRecord {
  static constexpr int kSize = 219;
  std::string name = std::string(35, ' ');
  std::string address = std::string(30, ' ');
  std::string address2 = std::string(30, ' ');
  std::string city = std::string(30, ' ');
  std::string state = std::string(2, ' ');
  std::string postalCode = std::string(10, ' ');
  std::string phone = std::string(14, ' ');
  std::string phone2 = std::string(14, ' ');
  std::string fax = std::string(14, ' ');
  std::string customerNo = std::string(12, ' ');
  std::int16_t reserved1 = 0;
  std::int16_t reserved2 = 0;
  float reserved3 = 0;
  std::string reservedText = std::string(20, ' ');
  static VendorRecord decode(const std::uint8_t* p);
  void encode(std::uint8_t* p) const;
  Bytes encode() const;
};

// Vendor extension record, 352 bytes.
struct VendorExtRecord {
  static constexpr int kSize = 352;
  std::int16_t country = 0;
  std::string comment = std::string(300, ' ');
  std::int16_t reserved1 = 0;
  std::int16_t reserved2 = 0;
  double reserved3 = 0;
  double reserved4 = 0;
  std::string reservedText1 = std::string(10, ' ');
  std::string reservedText2 = std::string(20, ' ');
  static VendorExtRecord decode(const std::uint8_t* p);
  void encode(std::uint8_t* p) const;
  Bytes encode() const;
};

// A name record: grading service (26 bytes, name of 10) or country (46 bytes,
// name of 30). Both are text(n) name; int 0; long 0; text(10) blanks.
struct NameRecord {
  std::string name;
  std::int16_t reservedInt = 0;
  std::int32_t reservedLong = 0;
  std::string reservedText = std::string(10, ' ');
  static NameRecord decode(const std::uint8_t* p, int nameLength);
  void encode(std::uint8_t* p, int nameLength) const;
  Bytes encode(int nameLength) const;
};
inline constexpr int kGradingServiceNameLength = 10;
inline constexpr int kCountryNameLength = 30;

}  // namespace store
