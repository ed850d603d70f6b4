// The notes compression: the texts of the notes index written one after
// another into a new notes file, and the index anew with their positions. The
// texts of deleted notes and the padding of shortened ones are left behind.

#include "store/Compression.h"
#include "store/CompressionSupport.h"
#include "store/DataSet.h"
#include "store/Durable.h"
#include "store/FileCatalog.h"

namespace store {

void compressNotesFile(DataSet& ds) {
  std::vector<NoteIndexEntry> notes;
  BufferWriter texts;
  try {
    const Bytes old = compression::readDataFile(ds, files::kNotes);
    const Bytes oldIndex = compression::readDataFile(ds, files::kNotesIndex);
    notes = parseNotesIndex(std::span<const std::uint8_t>(oldIndex), files::kNotesIndex).notes;
    // Without notes the notes file is empty and the index holds the count 0.
    for (std::size_t k = 0; k < notes.size(); ++k) {
      NoteIndexEntry& note = notes[k];
      std::string t = compression::compactText(compression::countedTextAt(
          old, note.position, files::kNotes, "note " + std::to_string(k + 1) + " \"" + trimRight(note.key) + "\""));
      note.position = static_cast<std::int32_t>(texts.size() + 1);
      texts.putCounted(t);
    }
  } catch (const StoreError& e) {
    throw CompressionError(e, 1, false);
  }
  const Bytes index = serializeNotesIndex(notes);

  FileSetChange change(ds.dir());
  try {
    change.replace(files::kNotes, std::span<const std::uint8_t>(texts.bytes()));
  } catch (const StoreError& e) {
    throw CompressionError(e, 1, false);
  }
  try {
    change.replace(files::kNotesIndex, std::span<const std::uint8_t>(index));
  } catch (const StoreError& e) {
    throw CompressionError(e, 2, false);
  }
  auto follow = [&] {
    ds.notesIndex = notes;
    ds.notesIndexEnd = static_cast<std::int64_t>(index.size()) + 1;
  };
  compression::commitChange(ds, change, 3, follow);
}

}  // namespace store
