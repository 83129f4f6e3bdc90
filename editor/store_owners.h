#pragma once

// The store's rule: every stored copy is named by exactly one record, in one saved configuration
// file or in one open window; no step deletes a copy that a record still names, or keeps one that
// none names.
//
// The records Quilldesk knows are those of its open configurations: the entries of each window,
// and the numbers its file named when it was last read or written (ConfigSlot::FileStoreIds).
// Every step that changes them ends here, and only here are copies made under new numbers or
// deleted:
// - a new application, or an edited one whose number another record names too, gets copies under
//   a number no record names;
// - Save As gives the new file copies of its own, so that the old file keeps its copies;
// - a copy goes when the last record that named it goes: a Remove of an entry the file does not
//   name, a save that leaves it out, a window that closes unsaved with it. A delete that fails is
//   told, and tried again at the next save and when the window closes.
//
// Files that are not open are not known: a file copied outside Quilldesk names the same numbers
// as its original, which no step here can see. One file is one file however its path is spelled
// (platform::SameFile): two windows never hold it apart.

#include "core/config_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace editor {

// Copies a new application's files into the store under a number no record names. Gives 0 or a
// numbered error; the StoreId comes back empty when the store is full.
int StoreNewEntry(const std::string& winsockSource, const std::string& wsock32Source,
                  std::string& storeId);
// Copies an edited entry's files into the store: under its own number, unless another record
// names that number too, and then under a new one that takes the stored Wsock32 copy along when
// no wsock32 source is given. Gives 0 or a numbered error, and the StoreId the entry now has.
// The slot's window holds count entries.
int StoreEditedEntry(std::int16_t slot, int row, int count, const std::string& winsockSource,
                     const std::string& wsock32Source, std::string& storeId);

// The entry with this StoreId has left the slot's window, which now holds count entries.
void EntryRemoved(std::int16_t slot, const std::string& storeId, int count);

// Before the slot's configuration is written to another file: the entries whose numbers its own
// file names get copies of their own, under new numbers, changed in the entries to write. False
// when a copy could not be made; nothing is then changed, and the person has been told.
bool OwnCopiesForNewFile(std::int16_t slot, std::vector<core::ApplicationEntry>& entries);
// Deletes the copies OwnCopiesForNewFile made, the entries before it and after, for a file that
// was then not written.
void DropCopiesForNewFile(const std::vector<core::ApplicationEntry>& before,
                          const std::vector<core::ApplicationEntry>& after);
// The slot's file has been written with these entries, all that its window holds, at this path:
// to the file it had, or to another one (after OwnCopiesForNewFile), whose old copies the old
// file keeps. Another open window that holds the file written now holds a file that names these
// entries; what it named before goes unless a record still names it. A file written over that
// no window holds keeps its copies: a file copied outside Quilldesk may name them too.
void FileWritten(std::int16_t slot, const std::vector<core::ApplicationEntry>& written,
                 bool sameFile, const std::string& path);
// The slot's window now holds count entries read from its file, which names them; these were its
// records before (SlotRecords).
void RecordsReplaced(std::int16_t slot, int count, const std::vector<std::string>& before);
// The StoreIds the slot's records name: its first count entries and its file.
std::vector<std::string> SlotRecords(std::int16_t slot, int count);
// The slot's window, whose list held count entries, is unloading.
void WindowClosed(std::int16_t slot, int count);

} // namespace editor
