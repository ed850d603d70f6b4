// Countries, grading services and vendors changed without their windows:
// records added at the end and changed where they stand, read back byte for
// byte, and a new vendor stopped between its writes (a crash at any change
// is the crash harness's, tests/crash).

#include <gtest/gtest.h>

#include "Helpers.h"
#include "fixtures/ByteWriter.h"
#include "store/Check.h"
#include "store/Error.h"
#include "store/FileCatalog.h"
#include "store/Files.h"
#include "store/NameTables.h"

namespace {

namespace files = store::files;
using Bytes = std::vector<std::uint8_t>;
using store::NameTable;

std::string problems(const std::filesystem::path& dir) {
  std::string out;
  for (const auto& p : store::checkDataSet(dir).lines) out += p + "\n";
  return out;
}

struct Fixture : dstest::StartedFixture {
  explicit Fixture(fixtures::DataSetBuilder b = dstest::standardCatalogue()) : StartedFixture(std::move(b)) {}
};

Bytes nameRecord(const std::string& name, std::size_t width) {
  fixtures::ByteWriter w;
  w.text(name, width).i16(0).i32(0).blanks(10);
  return w.bytes();
}

Bytes slice(const Bytes& b, std::size_t from, std::size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
}

TEST(NameTables, AnEmptyCountryFileGetsRecordOne) {
  fixtures::DataSetBuilder b = dstest::standardCatalogue();
  b.countries({});
  Fixture f(b);
  ASSERT_TRUE(f.ds().countries.empty());
  const std::string thirty = "Federal Republic of Germany 30";
  ASSERT_EQ(thirty.size(), 30u);
  store::addName(f.ds(), NameTable::Country, thirty);
  EXPECT_EQ(f.s.dir.read(files::kCountry), nameRecord(thirty, 30));
  f.restart();
  EXPECT_EQ(f.ds().countries, std::vector<std::string>{thirty});
}

TEST(NameTables, NamesWiderThanTheirFieldAreRefusedAndNothingIsWritten) {
  Fixture f;
  const Bytes countries = f.s.dir.read(files::kCountry);
  const Bytes services = f.s.dir.read(files::kGradingService);
  struct Case {
    NameTable table;
    std::string name;
  } cases[] = {{NameTable::Country, std::string(31, 'C')}, {NameTable::GradingService, "ELEVEN CHRS"}};
  for (const auto& c : cases) {
    try {
      store::addName(f.ds(), c.table, c.name);
      ADD_FAILURE() << c.name << " was added";
    } catch (const store::StoreError& e) {
      EXPECT_EQ(e.number(), EINVAL);
    }
    EXPECT_THROW(store::renameEntry(f.ds(), c.table, 0, c.name), store::StoreError);
  }
  EXPECT_EQ(f.s.dir.read(files::kCountry), countries);
  EXPECT_EQ(f.s.dir.read(files::kGradingService), services);
  EXPECT_EQ(f.ds().gradingServices.size(), 6u);
}

TEST(NameTables, ARenameRewritesOnlyItsRecordAndKeepsItsOtherFields) {
  fixtures::DataSetBuilder b = dstest::standardCatalogue();
  b.countries({"United States", "Canada", "Mexico"});
  Fixture f(b);
  // Record 2 carries values in its reserved fields, which a rename must keep.
  Bytes file = f.s.dir.read(files::kCountry);
  file[46 + 30] = 7;
  file[46 + 32] = 9;
  file[46 + 36] = 'x';
  f.s.dir.write(files::kCountry, file);

  store::renameEntry(f.ds(), NameTable::Country, 1, "Dominion of Canada");
  Bytes expected = file;
  const Bytes name = fixtures::ByteWriter().text("Dominion of Canada", 30).bytes();
  std::copy(name.begin(), name.end(), expected.begin() + 46);
  EXPECT_EQ(f.s.dir.read(files::kCountry), expected);
  EXPECT_EQ(f.ds().countries[1], "Dominion of Canada");

  store::renameEntry(f.ds(), NameTable::GradingService, 3, "NGC Inc.");
  const Bytes services = f.s.dir.read(files::kGradingService);
  EXPECT_EQ(slice(services, 3 * 26, 26), nameRecord("NGC Inc.", 10));
  EXPECT_EQ(slice(services, 2 * 26, 26), nameRecord("NCI", 10));
  EXPECT_EQ(slice(services, 4 * 26, 26), nameRecord("PCGS", 10));
  f.restart();
  EXPECT_EQ(f.ds().gradingServices[3], "NGC Inc.");
  EXPECT_EQ(f.ds().countries, (std::vector<std::string>{"United States", "Dominion of Canada", "Mexico"}));
}

store::Vendor fullVendor() {
  store::Vendor v;
  v.record.name = store::fixedText("Liberty Coin Exchange", 35);
  v.record.address = store::fixedText("1200 Market Street", 30);
  v.record.address2 = store::fixedText("Suite 4", 30);
  v.record.city = store::fixedText("Philadelphia", 30);
  v.record.state = "PA";
  v.record.postalCode = store::fixedText("19107-3301", 10);
  v.record.phone = store::fixedText("(215) 555-0143", 14);
  v.record.phone2 = store::fixedText("(800) 555-0199", 14);
  v.record.fax = store::fixedText("(215) 555-0144", 14);
  v.record.customerNo = store::fixedText("C-20931", 12);
  v.details.country = 1;
  v.details.comment = store::fixedText("Honest grader.\r\nShips fast.", 300);
  return v;
}

TEST(NameTables, ANewVendorWritesBothRecordsFromTheLayout) {
  fixtures::DataSetBuilder b = dstest::standardCatalogue();
  b.vendor("Old Dealer", true, 0, "first");
  Fixture f(b);
  store::addVendor(f.ds(), fullVendor());

  fixtures::ByteWriter vendor, details;
  vendor.text("Liberty Coin Exchange", 35).text("1200 Market Street", 30).text("Suite 4", 30)
      .text("Philadelphia", 30).text("PA", 2).text("19107-3301", 10).text("(215) 555-0143", 14)
      .text("(800) 555-0199", 14).text("(215) 555-0144", 14).text("C-20931", 12).i16(0).i16(0).f32(0).blanks(20);
  details.i16(1).text("Honest grader.\r\nShips fast.", 300).i16(0).i16(0).f64(0).f64(0).blanks(10).blanks(20);
  const Bytes vendors = f.s.dir.read(files::kVendor);
  const Bytes ext = f.s.dir.read(files::kVendorExt);
  ASSERT_EQ(vendors.size(), 2u * 219);
  ASSERT_EQ(ext.size(), 2u * 352);
  EXPECT_EQ(slice(vendors, 219, 219), vendor.bytes());
  EXPECT_EQ(slice(ext, 352, 352), details.bytes());
  EXPECT_EQ(f.ds().vendorNames.back(), "Liberty Coin Exchange");
  f.restart();
  EXPECT_EQ(f.ds().vendorNames, (std::vector<std::string>{" ", "Old Dealer", "Liberty Coin Exchange"}));
  store::Vendor back = store::readVendor(f.ds(), 2);
  EXPECT_EQ(back.record.encode(), fullVendor().record.encode());
  EXPECT_EQ(back.details.encode(), fullVendor().details.encode());
  EXPECT_EQ(problems(f.s.dir.path()), "");
}

TEST(NameTables, AVendorStoppedBetweenItsTwoWritesIsNotCounted) {
  fixtures::DataSetBuilder b = dstest::standardCatalogue();
  b.vendor("Old Dealer");
  Fixture f(b);
  const Bytes vendors = f.s.dir.read(files::kVendor);
  // The details record is the one write that gets through.
  store::faults::failWritesAfter(1);
  EXPECT_THROW(store::addVendor(f.ds(), fullVendor()), store::StoreError);
  store::faults::clear();
  EXPECT_EQ(f.ds().vendorNames.size(), 2u);
  EXPECT_EQ(f.s.dir.read(files::kVendor), vendors);
  EXPECT_EQ(f.s.dir.size(files::kVendorExt), 2 * 352);
  f.restart();
  EXPECT_EQ(f.ds().vendorNames, (std::vector<std::string>{" ", "Old Dealer"}));
  EXPECT_EQ(problems(f.s.dir.path()), "");

  // The next vendor takes the place over, details and all.
  store::Vendor other = fullVendor();
  other.record.name = store::fixedText("Second Try", 35);
  other.details.country = 0;
  store::addVendor(f.ds(), other);
  f.restart();
  EXPECT_EQ(f.ds().vendorNames.size(), 3u);
  EXPECT_EQ(store::readVendor(f.ds(), 2).details.encode(), other.details.encode());
  EXPECT_EQ(f.s.dir.size(files::kVendorExt), 2 * 352);
}

TEST(NameTables, MissingDetailsReadAsEmptyAndAreFilledInBeforeALaterOne) {
  fixtures::DataSetBuilder b = dstest::standardCatalogue();
  b.vendor("With details", true, 0, "kept");
  b.vendor("Without", false);
  b.vendor("Without either", false);
  Fixture f(b);
  ASSERT_EQ(f.s.dir.size(files::kVendorExt), 352);
  EXPECT_EQ(store::readVendor(f.ds(), 3).details.encode(), store::VendorExtRecord{}.encode());

  store::Vendor v = store::readVendor(f.ds(), 3);
  v.details.comment = store::fixedText("now with a comment", 300);
  store::changeVendor(f.ds(), 3, v);
  const Bytes ext = f.s.dir.read(files::kVendorExt);
  ASSERT_EQ(ext.size(), 3u * 352);
  EXPECT_EQ(slice(ext, 352, 352), store::VendorExtRecord{}.encode());
  EXPECT_EQ(store::readVendor(f.ds(), 1).details.comment, store::fixedText("kept", 300));
  EXPECT_EQ(store::readVendor(f.ds(), 3).details.comment, store::fixedText("now with a comment", 300));
}

}  // namespace
