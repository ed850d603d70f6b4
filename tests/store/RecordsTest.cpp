// Fixed-length records against fixtures written straight from their layouts:
// decoding a fixture gives the expected fields, encoding those fields gives the
// fixture back byte for byte, and records written through the file layer put
// each field at its offset.

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/TempDir.h"
#include "store/Encoding.h"
#include "store/FileCatalog.h"
#include "store/Files.h"
#include "store/Records.h"

namespace {

using storetest::Bytes;
using storetest::bytesOf;
using storetest::fields;
using storetest::slice;
using store::fixedText;

// --- coin record ------------------------------------------------------------------

fixtures::ByteWriter coinFixture() {
  fixtures::ByteWriter w;
  w.i16(12).i16(1909).i16(2).i16(3).i16(4);    // SER, Year, MM, Desc, exists
  w.f32(484000.0f);                            // oldMintage
  w.i32(17).i32(9).i32(1234).i32(70000);       // NKey, PKey, PrcPos, Unique
  w.text("0", 1).i16(5).i16(-6);               // K, fill1, fill2 (kept as read)
  w.f64(27995000.0).text("abcdefg", 7);        // Mintage, tail
  return w;
}

store::CoinRecord coinExpected() {
  store::CoinRecord c;
  c.SER = 12;
  c.Year = 1909;
  c.MM = 2;
  c.Desc = 3;
  c.exists = 4;
  c.oldMintage = 484000.0f;
  c.NKey = 17;
  c.PKey = 9;
  c.PrcPos = 1234;
  c.Unique = 70000;
  c.K = "0";
  c.fill1 = 5;
  c.fill2 = -6;
  c.Mintage = 27995000.0;
  c.tail = "abcdefg";
  return c;
}

TEST(CoinRecord, DecodesAndEncodesTheLayout) {
  const Bytes image = bytesOf(coinFixture());
  ASSERT_EQ(image.size(), 50u);
  EXPECT_EQ(fields(store::CoinRecord::decode(image.data())), fields(coinExpected()));
  EXPECT_EQ(coinExpected().encode(), image);
}

TEST(CoinRecord, NewPlaceholderHasOnlyItsSerialMarkAndNumber) {
  // What a new category entry writes: every other number 0, K "0", the 7 bytes blank.
  store::CoinRecord c;
  c.SER = 7;
  c.NKey = store::CoinRecord::kPlaceholder;
  c.Unique = 321;
  EXPECT_TRUE(c.isPlaceholder());
  EXPECT_EQ(c.encode(), bytesOf(fixtures::ByteWriter()
                                    .i16(7)
                                    .i16(0).i16(0).i16(0).i16(0)
                                    .f32(0)
                                    .i32(9999999).i32(0).i32(0).i32(321)
                                    .raw("0").i16(0).i16(0)
                                    .f64(0)
                                    .blanks(7)));
}

TEST(CoinRecord, FieldsLandAtTheirOffsetsInTheCoinFile) {
  fixtures::TempDir dir;
  store::CoinRecord c = coinExpected();
  c.Mintage = 1234567.0;
  c.Unique = 0x01020304;
  {
    store::RecordFile f;
    f.open(dir / store::files::kCoin, store::files::kCoinRecordLength);
    f.write(2, c.encode());
  }
  const Bytes onDisk = dir.read(store::files::kCoin);
  ASSERT_EQ(onDisk.size(), 100u);
  EXPECT_EQ(slice(onDisk, 50 + 35, 8), bytesOf(fixtures::ByteWriter().f64(1234567.0))) << "Mintage";
  EXPECT_EQ(slice(onDisk, 50 + 26, 4), (Bytes{4, 3, 2, 1})) << "Unique";

  store::RecordFile f;
  f.open(dir / store::files::kCoin, 50, store::OpenMode::ReadOnly);
  EXPECT_EQ(fields(store::CoinRecord::decode(f.read(2).data())), fields(c));
}

// --- inventory record and header ----------------------------------------------------

fixtures::ByteWriter inventoryFixture() {
  fixtures::ByteWriter w;
  w.i16(3).i16(1234).i32(555);                 // CAT, COIN, UNQ
  w.i16(2).i16(7).i16(2);                      // QTY, GRD, ST
  w.text("KM-12", 6).text("Box 4", 10);        // catalogNo, location
  w.i32(36526).f32(12.5f);                     // purchaseDate, purchasePrice
  w.text("1234567890", 10);                    // certNo
  w.i16(555).i16(1).i32(36600).f32(20.25f);    // COM#, sellQuantity, sellDate, sellPrice
  w.text("3", 1);                              // oldService
  w.i32(40).i32(38);                           // NKey, PKey
  w.i16(4).i16(3);                             // source, certService
  w.i32(77).text("abcdefghijklm", 13);         // reserved, kept as read
  return w;
}

store::InventoryRecord inventoryExpected() {
  store::InventoryRecord r;
  r.CAT = 3;
  r.COIN = 1234;
  r.UNQ = 555;
  r.QTY = 2;
  r.GRD = 7;
  r.ST = store::kStatusOnOrder;
  r.catalogNo = "KM-12 ";
  r.location = "Box 4     ";
  r.purchaseDate = 36526;
  r.purchasePrice = 12.5f;
  r.certNo = "1234567890";
  r.commentNo = 555;
  r.sellQuantity = 1;
  r.sellDate = 36600;
  r.sellPrice = 20.25f;
  r.oldService = "3";
  r.NKey = 40;
  r.PKey = 38;
  r.source = 4;
  r.certService = 3;
  r.reservedLong = 77;
  r.reservedText = "abcdefghijklm";
  return r;
}

TEST(InventoryRecord, DecodesAndEncodesTheLayout) {
  const Bytes image = bytesOf(inventoryFixture());
  ASSERT_EQ(image.size(), 90u);
  EXPECT_EQ(fields(store::InventoryRecord::decode(image.data())), fields(inventoryExpected()));
  EXPECT_EQ(inventoryExpected().encode(), image);
}

TEST(InventoryRecord, LinksVendorAndServiceLandAtTheirOffsets) {
  fixtures::TempDir dir;
  store::InventoryRecord r = inventoryExpected();
  r.NKey = 0x0A0B0C0D;
  r.source = 0x0102;
  r.certService = 0x0304;
  {
    store::RecordFile f;
    f.open(dir / store::files::kInventory, store::files::kInventoryRecordLength);
    f.write(3, r.encode());
  }
  const Bytes onDisk = dir.read(store::files::kInventory);
  ASSERT_EQ(onDisk.size(), 270u);
  const std::size_t base = 180;
  EXPECT_EQ(slice(onDisk, base + 61, 4), (Bytes{0x0D, 0x0C, 0x0B, 0x0A})) << "NKey";
  EXPECT_EQ(slice(onDisk, base + 69, 2), (Bytes{0x02, 0x01})) << "source";
  EXPECT_EQ(slice(onDisk, base + 71, 2), (Bytes{0x04, 0x03})) << "certService";
}

TEST(InventoryHeader, NewHeaderLayout) {
  const Bytes expected = bytesOf(fixtures::ByteWriter()
                                     .i16(0).i16(0).i32(1)       // UNQ = next entry number
                                     .i16(0).i16(0).i16(0)
                                     .blanks(6)
                                     .text("BRENTAX", 10)        // signature at 20
                                     .i32(0)
                                     .f32(2.0f)                  // version at 34
                                     .blanks(10)
                                     .i16(0).i16(0).i32(0).f32(0)
                                     .blanks(1)
                                     .i32(0).i32(0).i16(0).i16(0).i32(0)
                                     .blanks(13));
  const Bytes header = store::newInventoryHeader().encode();
  EXPECT_EQ(header, expected);
  EXPECT_EQ(slice(header, 20, 10), bytesOf(fixtures::ByteWriter().raw("BRENTAX   ")));
  EXPECT_EQ(slice(header, 34, 4), (Bytes{0x00, 0x00, 0x00, 0x40}));
}

TEST(InventoryHeader, ReadFromAFixtureFile) {
  fixtures::TempDir dir;
  fixtures::ByteWriter w;
  w.zeros(4).i32(57).zeros(6).blanks(6).text("BRENTAX", 10).i32(0).f32(1.0f).blanks(10);
  w.zeros(12).blanks(1).zeros(16).blanks(13);
  ASSERT_EQ(w.size(), 90u);
  w.raw(std::string(90, '\0'));  // one entry record after it
  dir.write(store::files::kInventory, w);

  store::RecordFile f;
  f.open(dir / store::files::kInventory, 90, store::OpenMode::ReadOnly);
  EXPECT_EQ(f.recordCount(), 2);
  store::InventoryRecord h = store::InventoryRecord::decode(f.read(1).data());
  EXPECT_TRUE(store::hasInventorySignature(h));
  EXPECT_EQ(h.UNQ, 57);
  EXPECT_EQ(h.purchasePrice, 1.0f);
}

TEST(InventoryHeader, SignatureMustBeExactlyBrentaxThenBlanks) {
  struct Case {
    std::string location;  // the 10 stored bytes
    bool accepted;
  };
  const Case cases[] = {
      {"BRENTAX   ", true},
      {"brentax   ", false},
      {"Brentax   ", false},
      {" BRENTAX  ", false},
      {"BRENTAXES ", false},
      {std::string("BRENTAX\0\0\0", 10), false},
      {"          ", false},
      {std::string(10, '\0'), false},  // an empty file's record 1 reads as zeros
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.location + "]");
    Bytes record = store::newInventoryHeader().encode();
    std::copy(c.location.begin(), c.location.end(), record.begin() + 20);
    EXPECT_EQ(store::hasInventorySignature(store::InventoryRecord::decode(record.data())), c.accepted);
  }
}

// --- price file items -----------------------------------------------------------------

TEST(PriceFile, HeaderHeadAndEntriesDecodeAndEncode) {
  // A header, then one coin's list: the head at 17, its first entry right after
  // it at 22, and a second (dead) entry at 32 reached through the first.
  const Bytes image = bytesOf(fixtures::ByteWriter()
                                  .i32(2).i32(1).i32(1).i32(0)
                                  .u8(255).i32(4242)
                                  .i16(7).f32(12.5f).i32(32)
                                  .i16(9).f32(0).i32(0));
  ASSERT_EQ(image.size(), 16u + 5u + 10u + 10u);

  store::PriceHeader h = store::PriceHeader::decode(image.data());
  EXPECT_EQ(std::tie(h.E, h.Z, h.C, h.reserved), std::make_tuple(2, 1, 1, 0));
  store::PriceListHead head = store::PriceListHead::decode(image.data() + 16);
  EXPECT_EQ(head.marker, 255);
  EXPECT_EQ(head.unique, 4242);
  store::PriceEntry first = store::PriceEntry::decode(image.data() + 21);
  EXPECT_EQ(std::tie(first.grade, first.price, first.next), std::make_tuple(7, 12.5f, 32));
  store::PriceEntry second = store::PriceEntry::decode(image.data() + first.next - 1);
  EXPECT_EQ(std::tie(second.grade, second.price, second.next), std::make_tuple(9, 0.0f, 0));

  Bytes out(image.size(), 0xEE);
  h.encode(out.data());
  head.encode(out.data() + 16);
  first.encode(out.data() + 21);
  second.encode(out.data() + 31);
  EXPECT_EQ(out, image);

  store::PriceListHead fresh;
  fresh.unique = 5;
  Bytes b(5);
  fresh.encode(b.data());
  EXPECT_EQ(b, (Bytes{255, 5, 0, 0, 0})) << "a new head carries the marker byte";
}

// --- vendor and vendor extension --------------------------------------------------------

TEST(VendorRecord, DecodesAndEncodesTheLayout) {
  const Bytes image = bytesOf(fixtures::ByteWriter()
                                  .text("Heritage Coins", 35)
                                  .text("12 Main St", 30)
                                  .text("Suite 4", 30)
                                  .text("Dallas", 30)
                                  .text("TX", 2)
                                  .text("75201", 10)
                                  .text("214-555-0100", 14)
                                  .text("214-555-0101", 14)
                                  .text("214-555-0102", 14)
                                  .text("C-998", 12)
                                  .i16(1).i16(2).f32(3.5f)
                                  .text("kept as read", 20));
  ASSERT_EQ(image.size(), 219u);
  store::VendorRecord v;
  v.name = fixedText("Heritage Coins", 35);
  v.address = fixedText("12 Main St", 30);
  v.address2 = fixedText("Suite 4", 30);
  v.city = fixedText("Dallas", 30);
  v.state = "TX";
  v.postalCode = fixedText("75201", 10);
  v.phone = fixedText("214-555-0100", 14);
  v.phone2 = fixedText("214-555-0101", 14);
  v.fax = fixedText("214-555-0102", 14);
  v.customerNo = fixedText("C-998", 12);
  v.reserved1 = 1;
  v.reserved2 = 2;
  v.reserved3 = 3.5f;
  v.reservedText = fixedText("kept as read", 20);
  EXPECT_EQ(fields(store::VendorRecord::decode(image.data())), fields(v));
  EXPECT_EQ(v.encode(), image);
}

TEST(VendorRecord, NewVendorIsBlankApartFromItsName) {
  // The record the vendor conversion writes for a purchase source.
  store::VendorRecord v;
  v.name = "Heritage";
  EXPECT_EQ(v.encode(), bytesOf(fixtures::ByteWriter()
                                    .text("Heritage", 35)
                                    .blanks(30 + 30 + 30 + 2 + 10 + 14 + 14 + 14 + 12)
                                    .i16(0).i16(0).f32(0)
                                    .blanks(20)));
}

TEST(VendorExtRecord, DecodesAndEncodesTheLayout) {
  const Bytes image = bytesOf(fixtures::ByteWriter()
                                  .i16(2)
                                  .text("Shows at Baltimore", 300)
                                  .i16(-1).i16(2)
                                  .f64(3.25).f64(-4.5)
                                  .text("ten chars.", 10)
                                  .text("twenty characters..", 20));
  ASSERT_EQ(image.size(), 352u);
  store::VendorExtRecord v;
  v.country = 2;
  v.comment = fixedText("Shows at Baltimore", 300);
  v.reserved1 = -1;
  v.reserved2 = 2;
  v.reserved3 = 3.25;
  v.reserved4 = -4.5;
  v.reservedText1 = "ten chars.";
  v.reservedText2 = fixedText("twenty characters..", 20);
  EXPECT_EQ(fields(store::VendorExtRecord::decode(image.data())), fields(v));
  EXPECT_EQ(v.encode(), image);

  // The empty record the upgrade writes for every vendor.
  EXPECT_EQ(store::VendorExtRecord{}.encode(),
            bytesOf(fixtures::ByteWriter().i16(0).blanks(300).i16(0).i16(0).f64(0).f64(0).blanks(30)));
}

// --- grading service and country ----------------------------------------------------------

TEST(NameRecord, GradingServiceAndCountryLayouts) {
  struct Case {
    const char* file;
    int nameLength;
    int recordLength;
    std::string name;
  };
  const Case cases[] = {
      {store::files::kGradingService, store::kGradingServiceNameLength,
       store::files::kGradingServiceRecordLength, "PCGS"},
      {store::files::kCountry, store::kCountryNameLength, store::files::kCountryRecordLength,
       "United States"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::size_t n = static_cast<std::size_t>(c.nameLength);
    EXPECT_EQ(c.nameLength + 16, c.recordLength);

    // A new record: name, int 0, long 0, ten blanks.
    store::NameRecord fresh;
    fresh.name = c.name;
    const Bytes expected = bytesOf(fixtures::ByteWriter().text(c.name, n).i16(0).i32(0).blanks(10));
    EXPECT_EQ(fresh.encode(c.nameLength), expected);

    // Reserved fields come back as they were read.
    const Bytes odd = bytesOf(fixtures::ByteWriter().text(c.name, n).i16(5).i32(-6).text("abc", 10));
    store::NameRecord r = store::NameRecord::decode(odd.data(), c.nameLength);
    EXPECT_EQ(fields(r), std::make_tuple(fixedText(c.name, n), std::int16_t{5}, std::int32_t{-6},
                                         fixedText("abc", 10)));
    EXPECT_EQ(r.encode(c.nameLength), odd);

    // Written through the file layer, record k + 1 holds list entry k.
    fixtures::TempDir dir;
    {
      store::RecordFile f;
      f.open(dir / c.file, c.recordLength);
      f.write(1, fresh.encode(c.nameLength));
      f.write(2, r.encode(c.nameLength));
    }
    EXPECT_EQ(dir.size(c.file), 2 * c.recordLength);
    EXPECT_EQ(slice(dir.read(c.file), static_cast<std::size_t>(c.recordLength),
                    static_cast<std::size_t>(c.recordLength)),
              odd);
  }

  store::NameRecord longName;
  longName.name = "Professional Coin Grading";
  EXPECT_EQ(slice(longName.encode(10), 0, 10), bytesOf(fixtures::ByteWriter().raw("Profession")));
}

}  // namespace
