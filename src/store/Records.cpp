#include "store/Records.h"

namespace store {

// --- coin record ------------------------------------------------------------------
CoinRecord CoinRecord::decode(const std::uint8_t* p) {
  CoinRecord c;
  c.SER = getInt(p + 0);
  c.Year = getInt(p + 2);
  c.MM = getInt(p + 4);
  c.Desc = getInt(p + 6);
  c.exists = getInt(p + 8);
  c.oldMintage = getSingle(p + 10);
  c.NKey = getLong(p + 14);
  c.PKey = getLong(p + 18);
  c.PrcPos = getLong(p + 22);
  c.Unique = getLong(p + 26);
  c.K = getText(p + 30, 1);
  c.fill1 = getInt(p + 31);
  c.fill2 = getInt(p + 33);
  c.Mintage = getDouble(p + 35);
  c.tail = getText(p + 43, 7);
  return c;
}

void CoinRecord::encode(std::uint8_t* p) const {
  putInt(p + 0, SER);
  putInt(p + 2, Year);
  putInt(p + 4, MM);
  putInt(p + 6, Desc);
  putInt(p + 8, exists);
  putSingle(p + 10, oldMintage);
  putLong(p + 14, NKey);
  putLong(p + 18, PKey);
  putLong(p + 22, PrcPos);
  putLong(p + 26, Unique);
  putText(p + 30, 1, K);
  putInt(p + 31, fill1);
  putInt(p + 33, fill2);
  putDouble(p + 35, Mintage);
  putText(p + 43, 7, tail);
}

Bytes CoinRecord::encode() const {
  Bytes b(kSize);
  encode(b.data());
  return b;
}

// --- inventory record -------------------------------------------------------------
InventoryRecord InventoryRecord::decode(const std::uint8_t* p) {
  InventoryRecord r;
  r.CAT = getInt(p + 0);
  r.COIN = getInt(p + 2);
  r.UNQ = getLong(p + 4);
  r.QTY = getInt(p + 8);
  r.GRD = getInt(p + 10);
  r.ST = getInt(p + 12);
  r.catalogNo = getText(p + 14, 6);
  r.location = getText(p + 20, 10);
  r.purchaseDate = getLong(p + 30);
  r.purchasePrice = getSingle(p + 34);
  r.certNo = getText(p + 38, 10);
  r.commentNo = getInt(p + 48);
  r.sellQuantity = getInt(p + 50);
  r.sellDate = getLong(p + 52);
  r.sellPrice = getSingle(p + 56);
  r.oldService = getText(p + 60, 1);
  r.NKey = getLong(p + 61);
  r.PKey = getLong(p + 65);
  r.source = getInt(p + 69);
  r.certService = getInt(p + 71);
  r.reservedLong = getLong(p + 73);
  r.reservedText = getText(p + 77, 13);
  return r;
}

void InventoryRecord::encode(std::uint8_t* p) const {
  putInt(p + 0, CAT);
  putInt(p + 2, COIN);
  putLong(p + 4, UNQ);
  putInt(p + 8, QTY);
  putInt(p + 10, GRD);
  putInt(p + 12, ST);
  putText(p + 14, 6, catalogNo);
  putText(p + 20, 10, location);
  putLong(p + 30, purchaseDate);
  putSingle(p + 34, purchasePrice);
  putText(p + 38, 10, certNo);
  putInt(p + 48, commentNo);
  putInt(p + 50, sellQuantity);
  putLong(p + 52, sellDate);
  putSingle(p + 56, sellPrice);
  putText(p + 60, 1, oldService);
  putLong(p + 61, NKey);
  putLong(p + 65, PKey);
  putInt(p + 69, source);
  putInt(p + 71, certService);
  putLong(p + 73, reservedLong);
  putText(p + 77, 13, reservedText);
}

Bytes InventoryRecord::encode() const {
  Bytes b(kSize);
  encode(b.data());
  return b;
}

InventoryRecord newInventoryHeader() {
  InventoryRecord h;
  h.UNQ = 1;
  h.location = fixedText(kInventorySignature, 10);
  h.purchasePrice = static_cast<float>(kCurrentVersion);
  return h;
}

bool hasInventorySignature(const InventoryRecord& header) {
  return trimRight(header.location) == kInventorySignature;
}

// --- price file items ---------------------------------------------------------------
PriceHeader PriceHeader::decode(const std::uint8_t* p) {
  return {getLong(p), getLong(p + 4), getLong(p + 8), getLong(p + 12)};
}
void PriceHeader::encode(std::uint8_t* p) const {
  putLong(p, E);
  putLong(p + 4, Z);
  putLong(p + 8, C);
  putLong(p + 12, reserved);
}
PriceListHead PriceListHead::decode(const std::uint8_t* p) { return {p[0], getLong(p + 1)}; }
void PriceListHead::encode(std::uint8_t* p) const {
  p[0] = marker;
  putLong(p + 1, unique);
}
PriceEntry PriceEntry::decode(const std::uint8_t* p) {
  return {getInt(p), getSingle(p + 2), getLong(p + 6)};
}
void PriceEntry::encode(std::uint8_t* p) const {
  putInt(p, grade);
  putSingle(p + 2, price);
  putLong(p + 6, next);
}

// --- vendor ----------------------------------------------------------------------
VendorRecord VendorRecord::decode(const std::uint8_t* p) {
  VendorRecord v;
  v.name = getText(p + 0, 35);
  v.address = getText(p + 35, 30);
  v.address2 = getText(p + 65, 30);
  v.city = getText(p + 95, 30);
  v.state = getText(p + 125, 2);
  v.postalCode = getText(p + 127, 10);
  v.phone = getText(p + 137, 14);
  v.phone2 = getText(p + 151, 14);
  v.fax = getText(p + 165, 14);
  v.customerNo = getText(p + 179, 12);
  v.reserved1 = getInt(p + 191);
  v.reserved2 = getInt(p + 193);
  v.reserved3 = getSingle(p + 195);
  v.reservedText = getText(p + 199, 20);
  return v;
}
void VendorRecord::encode(std::uint8_t* p) const {
  putText(p + 0, 35, name);
  putText(p + 35, 30, address);
  putText(p + 65, 30, address2);
  putText(p + 95, 30, city);
  putText(p + 125, 2, state);
  putText(p + 127, 10, postalCode);
  putText(p + 137, 14, phone);
  putText(p + 151, 14, phone2);
  putText(p + 165, 14, fax);
  putText(p + 179, 12, customerNo);
  putInt(p + 191, reserved1);
  putInt(p + 193, reserved2);
  putSingle(p + 195, reserved3);
  putText(p + 199, 20, reservedText);
}
Bytes VendorRecord::encode() const {
  Bytes b(kSize);
  encode(b.data());
  return b;
}

VendorExtRecord VendorExtRecord::decode(const std::uint8_t* p) {
  VendorExtRecord v;
  v.country = getInt(p + 0);
  v.comment = getText(p + 2, 300);
  v.reserved1 = getInt(p + 302);
  v.reserved2 = getInt(p + 304);
  v.reserved3 = getDouble(p + 306);
  v.reserved4 = getDouble(p + 314);
  v.reservedText1 = getText(p + 322, 10);
  v.reservedText2 = getText(p + 332, 20);
  return v;
}
void VendorExtRecord::encode(std::uint8_t* p) const {
  putInt(p + 0, country);
  putText(p + 2, 300, comment);
  putInt(p + 302, reserved1);
  putInt(p + 304, reserved2);
  putDouble(p + 306, reserved3);
  putDouble(p + 314, reserved4);
  putText(p + 322, 10, reservedText1);
  putText(p + 332, 20, reservedText2);
}
Bytes VendorExtRecord::encode() const {
  Bytes b(kSize);
  encode(b.data());
  return b;
}

NameRecord NameRecord::decode(const std::uint8_t* p, int n) {
  NameRecord r;
  r.name = getText(p, static_cast<std::size_t>(n));
  r.reservedInt = getInt(p + n);
  r.reservedLong = getLong(p + n + 2);
  r.reservedText = getText(p + n + 6, 10);
  return r;
}
void NameRecord::encode(std::uint8_t* p, int n) const {
  putText(p, static_cast<std::size_t>(n), name);
  putInt(p + n, reservedInt);
  putLong(p + n + 2, reservedLong);
  putText(p + n + 6, 10, reservedText);
}
Bytes NameRecord::encode(int n) const {
  Bytes b(static_cast<std::size_t>(n + 16));
  encode(b.data(), n);
  return b;
}

}  // namespace store
