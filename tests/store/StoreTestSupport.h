#pragma once
// Shared helpers of the store tests: every field of a layout as one tuple, so
// that a decoded record is compared with the expected one field by field and a
// mismatch prints both, and small file helpers over a temporary directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures/ByteWriter.h"
#include "fixtures/TempDir.h"
#include "store/CatalogueFiles.h"
#include "store/Files.h"
#include "store/Records.h"
#include "store/UserOptions.h"

namespace storetest {

using store::Bytes;

inline auto fields(const store::CoinRecord& c) {
  return std::tie(c.SER, c.Year, c.MM, c.Desc, c.exists, c.oldMintage, c.NKey, c.PKey, c.PrcPos,
                  c.Unique, c.K, c.fill1, c.fill2, c.Mintage, c.tail);
}

inline auto fields(const store::InventoryRecord& r) {
  return std::tie(r.CAT, r.COIN, r.UNQ, r.QTY, r.GRD, r.ST, r.catalogNo, r.location,
                  r.purchaseDate, r.purchasePrice, r.certNo, r.commentNo, r.sellQuantity,
                  r.sellDate, r.sellPrice, r.oldService, r.NKey, r.PKey, r.source, r.certService,
                  r.reservedLong, r.reservedText);
}

inline auto fields(const store::VendorRecord& v) {
  return std::tie(v.name, v.address, v.address2, v.city, v.state, v.postalCode, v.phone, v.phone2,
                  v.fax, v.customerNo, v.reserved1, v.reserved2, v.reserved3, v.reservedText);
}

inline auto fields(const store::VendorExtRecord& v) {
  return std::tie(v.country, v.comment, v.reserved1, v.reserved2, v.reserved3, v.reserved4,
                  v.reservedText1, v.reservedText2);
}

inline auto fields(const store::NameRecord& r) {
  return std::tie(r.name, r.reservedInt, r.reservedLong, r.reservedText);
}

// The stored items of a category entry and the two positions the loader notes.
inline auto fields(const store::CategoryEntry& e) {
  return std::tie(e.CATdesc, e.CATyrs, e.TYPE, e.TYPEyrs, e.firstCoin, e.GRAD, e.TEXT, e.COMP,
                  e.SER, e.CNT, e.country, e.skip, e.defaultPrice, e.obverseFile, e.reverseFile,
                  e.SEQ, e.FPOS, e.CPOS);
}

inline auto fields(const store::Grade& g) { return std::tie(g.number, g.abbreviation, g.description); }
inline auto fields(const store::MintMark& m) { return std::tie(m.code, m.description); }
inline auto fields(const store::NoteIndexEntry& n) { return std::tie(n.position, n.key); }
inline auto fields(const store::CommentEntry& c) {
  return std::tie(c.position, c.key, c.date, c.text);
}

inline auto fields(const store::UserOptions& o) {
  return std::tie(o.multiplePricing, o.mintageDisplay, o.fontName, o.fontSize, o.reserved4,
                  o.cir_page, o.cir_orders, o.cir_multi, o.cir_cattype, o.cir_prices, o.cir_lines,
                  o.cir_asterisk, o.cil_comments, o.cil_lines, o.want_prices, o.want_comments,
                  o.want_lines, o.want_format, o.want_auto, o.price_lines, o.price_zeroes,
                  o.price_multi, o.gridBackColor, o.gridForeColor, o.lastBackup,
                  o.startupCategory, o.countryFilter);
}

// Field-by-field comparison of two lists of the same layout.
template <typename T>
void expectSameList(const std::vector<T>& actual, const std::vector<T>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_EQ(fields(actual[i]), fields(expected[i])) << "item " << i;
}

inline Bytes bytesOf(const fixtures::ByteWriter& w) { return Bytes(w.bytes().begin(), w.bytes().end()); }

// A slice of an image, for checking one field where the layout puts it.
inline Bytes slice(const Bytes& b, std::size_t offset, std::size_t n) {
  if (offset + n > b.size()) return {};
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(offset),
               b.begin() + static_cast<std::ptrdiff_t>(offset + n));
}

// The whole file as the store reads it, opened read-only.
inline Bytes readThroughStore(const fixtures::TempDir& dir, const std::string& name) {
  store::ByteFile f;
  f.open(dir / name, store::OpenMode::ReadOnly);
  return f.readAll();
}

// Names of the files in the directory, to show that a reader created nothing.
inline std::vector<std::string> listDir(const fixtures::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Switches injected faults off when a test ends, however it ends.
struct FaultGuard {
  FaultGuard() { store::faults::clear(); }
  ~FaultGuard() { store::faults::clear(); }
};

// An options file with a distinct value in every field, written from the layout.
// The reserved texts are "X" as the saver writes them unless given otherwise.
inline fixtures::ByteWriter optionsFixture(const std::string& font, const std::string& reserved1 = "X",
                                           const std::string& reserved2 = "X") {
  fixtures::ByteWriter w;
  w.i16(1).i16(1);                              // multiple pricing, mintage display
  w.counted(reserved1).i16(0).counted(reserved2).i16(1);
  w.counted(font).i16(10);                      // font name, size
  w.i32(0x11223344);                            // reserved 4 bytes
  for (int v = 11; v <= 19; ++v) w.i16(v);      // cir_page .. cil_lines
  w.i16(0);
  for (int v = 21; v <= 26; ++v) w.i16(v);      // want_prices .. price_multi
  w.i16(0);
  w.i32(16776960).i32(128).i32(36526);          // back colour, fore colour, last backup
  w.i32(0).i32(0).i32(0);
  w.i16(30).i16(31).i16(32).i16(2);             // startup, want_format, want_auto, country filter
  return w;
}

// The fields optionsFixture holds.
inline store::UserOptions optionsExpected(const std::string& font) {
  store::UserOptions o;
  o.multiplePricing = 1;
  o.mintageDisplay = 1;
  o.fontName = font;
  o.fontSize = 10;
  o.reserved4 = 0x11223344;
  std::int16_t v = 11;
  for (auto* f : {&o.cir_page, &o.cir_orders, &o.cir_multi, &o.cir_cattype, &o.cir_prices,
                  &o.cir_lines, &o.cir_asterisk, &o.cil_comments, &o.cil_lines})
    *f = v++;
  v = 21;
  for (auto* f : {&o.want_prices, &o.want_comments, &o.want_lines, &o.price_lines, &o.price_zeroes,
                  &o.price_multi})
    *f = v++;
  o.gridBackColor = 16776960;
  o.gridForeColor = 128;
  o.lastBackup = 36526;
  o.startupCategory = 30;
  o.want_format = 31;
  o.want_auto = 32;
  o.countryFilter = 2;
  return o;
}

}  // namespace storetest
