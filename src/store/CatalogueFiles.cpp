#include "store/CatalogueFiles.h"

#include "store/Error.h"

namespace store {

namespace {
// Smallest bytes one category entry takes: two empty counted texts, two text(9)
// and six ints (version 0); the full form adds 62 bytes.
constexpr std::size_t kMinEntryV0 = 2 + 9 + 2 + 9 + 12;
constexpr std::size_t kFullFormExtra = 2 + 2 + 2 + 4 + 4 + 4 + 12 + 12 + 10 + 10;

void checkCount(BufferReader& r, std::int64_t count, std::size_t minBytesEach, const char* what) {
  if (count < 0) r.fail(std::string("a negative ") + what + " count (" + std::to_string(count) + ")");
  if (static_cast<std::size_t>(count) * minBytesEach > r.remaining())
    r.fail(std::string("a ") + what + " count of " + std::to_string(count) +
           " larger than the file can hold");
}
}  // namespace

std::vector<CategoryEntry> parseCategoryFile(std::span<const std::uint8_t> image, int version,
                                             const std::string& file) {
  std::vector<CategoryEntry> out;
  if (image.empty()) return out;
  BufferReader r(image, file);
  std::int16_t n = r.readInt();
  bool full = version > 0;
  checkCount(r, n, kMinEntryV0 + (full ? kFullFormExtra : 0), "category");
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    CategoryEntry e;
    e.CATdesc = r.readCounted();
    e.CATyrs = r.readText(9);
    e.TYPE = r.readCounted();
    e.TYPEyrs = r.readText(9);
    e.FPOS = static_cast<std::int16_t>(r.position());
    e.firstCoin = r.readInt();
    e.GRAD = r.readInt();
    e.TEXT = r.readInt();
    e.COMP = r.readInt();
    e.SER = r.readInt();
    e.SEQ = static_cast<std::int16_t>(i + 1);
    e.CPOS = static_cast<std::int16_t>(r.position());
    e.CNT = r.readInt();
    if (full) {
      e.country = r.readInt();
      e.skip = r.readInt();
      r.readInt();
      e.defaultPrice = r.readSingle();
      r.readSingle();
      r.readSingle();
      e.obverseFile = trimRight(r.readText(12));
      e.reverseFile = trimRight(r.readText(12));
      r.readText(10);
      r.readText(10);
    }
    out.push_back(std::move(e));
  }
  return out;
}

Bytes serializeCategoryFile(const std::vector<CategoryEntry>& entries, bool fullForm) {
  BufferWriter w;
  w.putInt(static_cast<std::int16_t>(entries.size()));
  for (const auto& e : entries) {
    w.putCounted(e.CATdesc);
    w.putText(e.CATyrs, 9);
    w.putCounted(e.TYPE);
    w.putText(e.TYPEyrs, 9);
    w.putInt(e.firstCoin);
    w.putInt(e.GRAD);
    w.putInt(e.TEXT);
    w.putInt(e.COMP);
    w.putInt(e.SER);
    w.putInt(e.CNT);
    if (fullForm) {
      w.putInt(e.country);
      w.putInt(e.skip);
      w.putInt(0);
      w.putSingle(e.defaultPrice);
      w.putSingle(0);
      w.putSingle(0);
      w.putText(e.obverseFile, 12);
      w.putText(e.reverseFile, 12);
      w.putText("", 10);
      w.putText("", 10);
    }
  }
  return w.take();
}

TablesFile parseTablesFile(std::span<const std::uint8_t> image, const std::string& file) {
  TablesFile t;
  if (image.empty()) return t;
  BufferReader r(image, file);
  t.coinCounter = r.readLong();
  // A data set that had no tables file gets one holding only the counter when
  // its first coin number is consumed; that file has no tables yet.
  if (r.atEnd()) return t;
  for (auto& v : t.reserved) v = r.readLong();
  if (r.atEnd()) return t;  // counter and reserved longs: no tables saved yet

  std::int16_t g = r.readInt();
  checkCount(r, g, 4, "grade");
  for (int i = 0; i < g; ++i) {
    Grade gr;
    gr.number = r.readInt();
    std::int16_t len = r.readInt();
    if (len < 0) r.fail("a grade text length of " + std::to_string(len));
    std::string bytes = r.readText(static_cast<std::size_t>(len));
    gr.abbreviation = fixedText(bytes.substr(0, 5), 5);
    gr.description = bytes.size() > 5 ? bytes.substr(5) : std::string();
    t.grades.push_back(std::move(gr));
  }
  if (r.atEnd()) return t;
  std::int16_t m = r.readInt();
  checkCount(r, m, 4, "mint mark");
  for (int i = 0; i < m; ++i) {
    MintMark mm;
    mm.code = r.readText(2);
    mm.description = r.readCounted();
    t.mintMarks.push_back(std::move(mm));
  }
  if (r.atEnd()) return t;
  std::int16_t v = r.readInt();
  checkCount(r, v, 2, "variety");
  for (int i = 0; i < v; ++i) t.varieties.push_back(r.readCounted());
  return t;
}

Bytes serializeTables(const std::vector<Grade>& grades, const std::vector<MintMark>& mintMarks,
                      const std::vector<std::string>& varieties) {
  BufferWriter w;
  w.putInt(static_cast<std::int16_t>(grades.size()));
  for (const auto& g : grades) {
    w.putInt(g.number);
    std::string body = fixedText(g.abbreviation, 5) + g.description;
    w.putInt(static_cast<std::int16_t>(body.size()));
    w.putRaw(body);
  }
  w.putInt(static_cast<std::int16_t>(mintMarks.size()));
  for (const auto& m : mintMarks) {
    w.putText(m.code, 2);
    w.putCounted(m.description);
  }
  w.putInt(static_cast<std::int16_t>(varieties.size()));
  for (const auto& v : varieties) w.putCounted(v);
  return w.take();
}

Bytes serializeTablesFile(const TablesFile& t) {
  BufferWriter w;
  w.putLong(t.coinCounter);
  for (auto v : t.reserved) w.putLong(v);
  w.putRaw(std::span<const std::uint8_t>(serializeTables(t.grades, t.mintMarks, t.varieties)));
  return w.take();
}

std::vector<Template> parseTemplateFile(std::span<const std::uint8_t> image, const std::string& file) {
  std::vector<Template> out;
  BufferReader r(image, file);
  while (r.remaining() >= 2) {
    std::int16_t t = r.readInt();
    if (t < 0) r.fail("a template length of " + std::to_string(t));
    checkCount(r, t, 2, "template grade");
    Template tp;
    tp.reserve(static_cast<std::size_t>(t));
    for (int i = 0; i < t; ++i) tp.push_back(r.readInt());
    out.push_back(std::move(tp));
  }
  return out;
}

Bytes serializeTemplateFile(const std::vector<Template>& templates) {
  BufferWriter w;
  for (const auto& t : templates) {
    w.putInt(static_cast<std::int16_t>(t.size()));
    for (auto g : t) w.putInt(g);
  }
  return w.take();
}

std::vector<std::int32_t> parseDescriptionIndex(std::span<const std::uint8_t> image,
                                                const std::string& file) {
  std::vector<std::int32_t> out;
  if (image.empty()) return out;
  BufferReader r(image, file);
  std::int16_t n = r.readInt();
  checkCount(r, n, 4, "description");
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(r.readLong());
  return out;
}

Bytes serializeDescriptionIndex(const std::vector<std::int32_t>& positions) {
  BufferWriter w;
  w.putInt(static_cast<std::int16_t>(positions.size()));
  for (auto p : positions) w.putLong(p);
  return w.take();
}

NotesIndex parseNotesIndex(std::span<const std::uint8_t> image, const std::string& file) {
  NotesIndex out;
  if (image.empty()) return out;
  BufferReader r(image, file);
  std::int16_t n = r.readInt();
  checkCount(r, n, 6, "note");
  for (int i = 0; i < n; ++i) {
    NoteIndexEntry e;
    e.position = r.readLong();
    e.key = r.readCounted();
    out.notes.push_back(std::move(e));
  }
  out.endPosition = r.position();
  return out;
}

Bytes serializeNotesIndex(const std::vector<NoteIndexEntry>& notes) {
  BufferWriter w;
  w.putInt(static_cast<std::int16_t>(notes.size()));
  for (const auto& n : notes) {
    w.putLong(n.position);
    w.putCounted(n.key);
  }
  return w.take();
}

std::vector<CommentEntry> parseCommentFile(std::span<const std::uint8_t> image,
                                           const std::string& file) {
  std::vector<CommentEntry> out;
  if (image.empty()) return out;
  BufferReader r(image, file);
  std::int16_t c = r.readInt();
  checkCount(r, c, kCommentHeaderSize, "comment");
  out.reserve(static_cast<std::size_t>(c));
  for (int k = 0; k < c; ++k) {
    CommentEntry e;
    e.position = r.position();
    std::int16_t len = r.readInt();
    if (len < 6) r.fail("a comment length of " + std::to_string(len));
    e.key = r.readInt();
    e.date = r.readLong();
    e.text = r.readText(static_cast<std::size_t>(len - 6));
    out.push_back(std::move(e));
  }
  return out;
}

Bytes serializeCommentEntry(std::int16_t key, std::int32_t date, std::string_view text) {
  BufferWriter w;
  w.putInt(static_cast<std::int16_t>(text.size() + 6));
  w.putInt(key);
  w.putLong(date);
  w.putRaw(text);
  return w.take();
}

}  // namespace store
