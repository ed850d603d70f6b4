#pragma once
// The user options record, its defaults, the 16-colour table and the options
// file brentax.usr.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "store/Encoding.h"

namespace store {

struct UserOptions {
  std::int16_t multiplePricing = 0;
  std::int16_t mintageDisplay = 0;
  std::string fontName = "Courier";
  std::int16_t fontSize = 8;
  std::int32_t reserved4 = 0;  // the reserved 4-byte field; kept as read
  std::int16_t cir_page = 0;
  std::int16_t cir_orders = 0;
  std::int16_t cir_multi = 0;
  std::int16_t cir_cattype = 0;
  std::int16_t cir_prices = 0;
  std::int16_t cir_lines = 0;
  std::int16_t cir_asterisk = 0;
  std::int16_t cil_comments = 0;
  std::int16_t cil_lines = 0;
  std::int16_t want_prices = 0;
  std::int16_t want_comments = 0;
  std::int16_t want_lines = 0;
  std::int16_t want_format = 0;
  std::int16_t want_auto = 0;
  std::int16_t price_lines = 0;
  std::int16_t price_zeroes = 0;
  std::int16_t price_multi = 0;
  std::int32_t gridBackColor = 0;
  std::int32_t gridForeColor = 0;
  std::int32_t lastBackup = 0;
  std::int16_t startupCategory = 0;
  std::int16_t countryFilter = 0;
};

struct NamedColor {
  const char* name;
  std::uint8_t red, green, blue;
  // The stored form: blue x 65536 + green x 256 + red.
  std::int32_t value() const { return blue * 65536 + green * 256 + red; }
};
using ColorTable = std::array<NamedColor, 16>;

// Fills the 16-colour table.
void InitColorTable(ColorTable& table);
const ColorTable& colorTable();

// The options a new options file is created with.
UserOptions defaultUserOptions();

Bytes serializeUserOptions(const UserOptions& o);
UserOptions parseUserOptions(std::span<const std::uint8_t> image, const std::string& file);

// Reads brentax.usr in `dir`; an empty or missing file is first created with the
// defaults. Errors on a damaged file throw a StoreError naming the file.
void LoadUserOptions(const std::filesystem::path& dir, UserOptions& options);
// Writes every field from the first byte (a font size of 0 becomes 8).
void SaveUserOptions(const std::filesystem::path& dir, UserOptions& options);

}  // namespace store
