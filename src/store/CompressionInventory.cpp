// The inventory compression: the live entries of every category, chain by
// chain, written into a new inventory file behind its header, with their
// links renumbered; deleted records are left behind. The comment file is
// written anew with the comments that are not deleted (key 0), their padding
// dropped. The two replace the old ones together, and the inventory is then
// opened again, which rebuilds its indexes from the new files.

#include <map>
#include <unordered_map>

#include "store/Compression.h"
#include "store/CompressionSupport.h"
#include "store/DataSet.h"
#include "store/Durable.h"
#include "store/FileCatalog.h"

namespace store {

namespace {

std::string n2s(long long v) { return std::to_string(v); }

constexpr int kRec = InventoryRecord::kSize;

// The new inventory file.
Bytes compactInventory(const std::vector<CategoryEntry>& categories, const Bytes& old) {
  const auto n = static_cast<std::int32_t>(old.size() / kRec);
  if (n < 1 || !hasInventorySignature(InventoryRecord::decode(old.data())))
    throw StoreError(kErrBadSignature, errorText(kErrBadSignature), files::kInventory);
  auto at = [&](std::int32_t r) { return old.data() + static_cast<std::size_t>(r - 1) * kRec; };

  // The category of each serial, and each category's live entries and chain
  // head, as the inventory open counts them (the last record with PKey 0 is
  // the head).
  std::unordered_map<std::int16_t, std::size_t> bySerial;
  for (std::size_t i = 0; i < categories.size(); ++i)
    if (!bySerial.try_emplace(categories[i].SER, i).second)
      throw compression::damaged(files::kCategory, "two categories have the serial " + n2s(categories[i].SER));
  std::vector<std::int32_t> live(categories.size(), 0), head(categories.size(), 0);
  for (std::int32_t r = 2; r <= n; ++r) {
    const std::uint8_t* p = at(r);
    if (getLong(p + 4) == 0) continue;
    auto it = bySerial.find(getInt(p));
    if (it == bySerial.end()) continue;
    ++live[it->second];
    if (getLong(p + 65) == 0) head[it->second] = r;
  }

  Bytes out(old.begin(), old.begin() + kRec);  // the header as it is
  out.reserve(old.size());
  std::vector<std::uint8_t> kept(static_cast<std::size_t>(n) + 1, 0);
  std::int32_t k = 2;
  auto keep = [&](std::int32_t r, std::int32_t prev, std::int32_t next) {
    std::size_t o = out.size();
    out.insert(out.end(), at(r), at(r) + kRec);
    putLong(out.data() + o + 61, next);
    putLong(out.data() + o + 65, prev);
    kept[static_cast<std::size_t>(r)] = 1;
    ++k;
  };
  for (std::size_t i = 0; i < categories.size(); ++i) {
    const std::string cat = "category " + n2s(static_cast<long long>(i + 1)) + " (serial " + n2s(categories[i].SER) + ")";
    std::int32_t r = head[i];
    for (std::int32_t j = 0; j < live[i]; ++j) {
      if (r < 2 || r > n)
        throw compression::damaged(files::kInventory, cat + ": entry " + n2s(j + 1) + " of its " + n2s(live[i]) +
                                                          " would be record " + n2s(r) + ", outside the file");
      const std::uint8_t* p = at(r);
      if (getLong(p + 4) == 0 || getInt(p) != categories[i].SER || kept[static_cast<std::size_t>(r)] != 0)
        throw compression::damaged(files::kInventory, cat + ": its chain leads to record " + n2s(r) +
                                                          ", which is deleted, of another category or reached before");
      const std::int32_t next = getLong(p + 61);
      keep(r, j == 0 ? 0 : k - 1, j + 1 == live[i] ? 0 : k + 1);
      r = next;
    }
  }
  // Live entries whose serial no category has belong to no chain the program
  // walks, yet the status lists still show them: they are kept, after the
  // chains, linked per serial in the order they stood.
  std::map<std::int16_t, std::vector<std::int32_t>> orphans;
  for (std::int32_t r = 2; r <= n; ++r)
    if (kept[static_cast<std::size_t>(r)] == 0 && getLong(at(r) + 4) != 0) orphans[getInt(at(r))].push_back(r);
  for (const auto& [serial, records] : orphans)
    for (std::size_t j = 0; j < records.size(); ++j)
      keep(records[j], j == 0 ? 0 : k - 1, j + 1 == records.size() ? 0 : k + 1);
  return out;
}

// The new comment file: the count of the comments kept, then those comments.
Bytes compactComments(const Bytes& old) {
  const auto len = static_cast<std::int64_t>(old.size());
  if (len == 1) throw compression::damaged(files::kComment, "the file is 1 byte long, too short for its count");
  const std::int16_t c = len >= 2 ? getInt(old.data()) : 0;
  if (c < 0) throw compression::damaged(files::kComment, "a negative comment count (" + n2s(c) + ")");
  Bytes out(2, 0);
  std::int16_t written = 0;
  // The counted entries, one after another as the inventory open indexes them;
  // bytes after them are an entry whose creation never counted it.
  std::int64_t p = 3;
  for (int e = 0; e < c; ++e) {
    if (p + kCommentHeaderSize - 1 > len)
      throw compression::damaged(files::kComment, "comment " + n2s(e + 1) + " of " + n2s(c) + " at position " + n2s(p) +
                                                      " lies past the end of the file");
    const std::uint8_t* h = old.data() + p - 1;
    const std::int16_t L = getInt(h);
    if (L < 6 || p + 1 + L > len)
      throw compression::damaged(files::kComment, "comment " + n2s(e + 1) + " at position " + n2s(p) +
                                                      " has a length of " + n2s(L) + " that does not fit the file");
    const std::int16_t key = getInt(h + 2);
    if (key != 0) {
      std::string text = trimRight(std::string_view(reinterpret_cast<const char*>(h + 8), static_cast<std::size_t>(L - 6)));
      Bytes entry = serializeCommentEntry(key, getLong(h + 4), text);
      out.insert(out.end(), entry.begin(), entry.end());
      ++written;
    }
    p += L + 2;
  }
  putInt(out.data(), written);
  return out;
}

template <typename F>
auto atStep(int step, F&& f) {
  try {
    return f();
  } catch (const CompressionError&) {
    throw;
  } catch (const StoreError& e) {
    throw CompressionError(e, step, false);
  }
}

}  // namespace

bool compressInventoryFile(DataSet& ds) {
  const Bytes inventory = atStep(1, [&] {
    return compactInventory(compression::categoriesOnDisk(ds), compression::readDataFile(ds, files::kInventory));
  });
  const Bytes comments = atStep(2, [&] { return compactComments(compression::readDataFile(ds, files::kComment)); });

  FileSetChange change(ds.dir());
  atStep(1, [&] { change.replace(files::kInventory, std::span<const std::uint8_t>(inventory)); });
  atStep(2, [&] { change.replace(files::kComment, std::span<const std::uint8_t>(comments)); });
  // Record numbers changed everywhere: the open rebuilds the statistics,
  // chain heads, status lists and comment index, and the current category's
  // entries, from the new files.
  bool reopened = false;
  compression::commitChange(ds, change, 3, [&] { reopened = ds.ReopenInventory() == 0; });
  return reopened;
}

}  // namespace store
