#pragma once
// Variable-length file images: the category file, the tables file (coin counter,
// grades, mint marks, varieties), the grade template file, the description
// index, the notes index and the comment file. Each parser works on the whole
// file image and throws a StoreError naming the file when the image is damaged;
// each serializer produces the bytes a writer puts at the file's position 1
// (or, for the tables, at position 17).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "store/Encoding.h"

namespace store {

// One category entry (a category type): the stored fields and those the loader
// computes. Names as the catalogue calls them; `1ST` -> firstCoin and
// `1st` -> firstEntry.
struct CategoryEntry {
  std::string CATdesc;                    // counted text, as stored
  std::string CATyrs = std::string(9, ' ');   // text(9), as stored
  std::string TYPE;                       // counted text, as stored
  std::string TYPEyrs = std::string(9, ' ');  // text(9), as stored
  std::int16_t firstCoin = 0;             // 1ST: record of the first coin of the chain
  std::int16_t GRAD = 0;
  std::int16_t TEXT = 0;
  std::int16_t COMP = 0;
  std::int16_t SER = 0;
  std::int16_t CNT = 0;
  std::int16_t country = 0;
  std::int16_t skip = 0;
  float defaultPrice = 0;
  std::string obverseFile;                // trailing blanks removed
  std::string reverseFile;                // trailing blanks removed

  // Computed by the loader.
  std::int16_t SEQ = 0;
  std::int16_t FPOS = 0;  // 1-based position of 1ST in the category file
  std::int16_t CPOS = 0;  // 1-based position of CNT
  // Computed by the inventory open.
  std::int32_t inv = 0;        // live entries (held wider than the 16 bits of old)
  std::int32_t firstEntry = 0; // 1st: record of the chain head
  std::int32_t qty = 0;
};

// Largest size of the category file: FPOS and CPOS are 16-bit positions.
inline constexpr std::int64_t kMaxCategoryFileSize = 32767;

// Parses the category file. Version 0 entries end after CNT; later versions carry
// the full form. FPOS, CPOS and SEQ are filled in.
std::vector<CategoryEntry> parseCategoryFile(std::span<const std::uint8_t> image, int version,
                                             const std::string& file);
// The category file from position 1, in the full form (fullForm) or the
// version-0 form.
Bytes serializeCategoryFile(const std::vector<CategoryEntry>& entries, bool fullForm);

// Grade, mint mark and variety tables.
struct Grade {
  std::int16_t number = 0;
  std::string abbreviation = std::string(5, ' ');  // always 5 bytes
  std::string description;
};
struct MintMark {
  std::string code = "  ";  // always 2 bytes
  std::string description;
};

struct TablesFile {
  std::int32_t coinCounter = 0;
  std::int32_t reserved[3] = {0, 0, 0};
  std::vector<Grade> grades;
  std::vector<MintMark> mintMarks;
  std::vector<std::string> varieties;
};
// Parses the tables file; an empty image gives empty tables and counter 0, and
// an image holding only the counter gives that counter and empty tables.
TablesFile parseTablesFile(std::span<const std::uint8_t> image, const std::string& file);
// The three tables as written from position 17.
Bytes serializeTables(const std::vector<Grade>& grades, const std::vector<MintMark>& mintMarks,
                      const std::vector<std::string>& varieties);
// A whole tables file image (counter, reserved longs and the tables).
Bytes serializeTablesFile(const TablesFile& t);

// Grade template file: templates in serial order, each int t then t ints.
using Template = std::vector<std::int16_t>;
std::vector<Template> parseTemplateFile(std::span<const std::uint8_t> image, const std::string& file);
Bytes serializeTemplateFile(const std::vector<Template>& templates);

// Description index: int n, then n longs (1-based positions in the description file).
std::vector<std::int32_t> parseDescriptionIndex(std::span<const std::uint8_t> image,
                                                const std::string& file);
Bytes serializeDescriptionIndex(const std::vector<std::int32_t>& positions);

// Notes index: int n, then per note: long position, int K, K bytes of key.
struct NoteIndexEntry {
  std::int32_t position = 0;
  std::string key;
};
struct NotesIndex {
  std::vector<NoteIndexEntry> notes;
  std::int64_t endPosition = 0;  // position just after the index data read
};
NotesIndex parseNotesIndex(std::span<const std::uint8_t> image, const std::string& file);
Bytes serializeNotesIndex(const std::vector<NoteIndexEntry>& notes);

// Comment file: int c, then c entries [int L][int key][long date][L - 6 bytes].
struct CommentEntry {
  std::int64_t position = 0;  // 1-based position of L
  std::int16_t key = 0;       // 0 = deleted
  std::int32_t date = 0;
  std::string text;           // as stored, padding included
};
inline constexpr int kCommentHeaderSize = 8;  // L, key, date
// Parses the whole comment file; stops with an error naming the file when an entry
// runs past the end or has a length below 6.
std::vector<CommentEntry> parseCommentFile(std::span<const std::uint8_t> image,
                                           const std::string& file);
// One comment entry's bytes.
Bytes serializeCommentEntry(std::int16_t key, std::int32_t date, std::string_view text);

}  // namespace store
