#include "store_owners.h"

#include "core/winsock_store.h"
#include "manager/config_table.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/msgbox.h"

#include <algorithm>

namespace editor {

using namespace manager;
using namespace platform;

namespace {

using StoreIds = std::vector<std::string>;

bool Holds(const StoreIds& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void Append(StoreIds& to, const StoreIds& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// What the open configurations but one name: their files, their entries, and the numbers still
// waiting for their copies to go. A slot's arrays hold the entries its window's list shows and
// nothing past them (RemoveSlotEntry), so each of their elements is a record.
StoreIds OtherRecords(std::int16_t except) {
    StoreIds named;
    for (std::size_t s = 1; s < ConfigSlots.size(); ++s) {
        if (static_cast<std::int16_t>(s) == except ||
            LoadedConfigWindow(static_cast<int>(s)) == nullptr)
            continue;
        Append(named, ConfigSlots[s].FileStoreIds);
        Append(named, ConfigSlots[s].StoreIds);
        Append(named, ConfigSlots[s].UndeletedStoreIds);
    }
    return named;
}

// Every number a record names, the slot's first count entries and its file included.
StoreIds Named(std::int16_t slot, int count) {
    StoreIds named = OtherRecords(slot);
    Append(named, SlotRecords(slot, count));
    return named;
}

// Numbers a new copy must not take: every one named, and the slot's own still to be deleted.
StoreIds Taken(std::int16_t slot, int count) {
    StoreIds taken = Named(slot, count);
    Append(taken, ConfigSlots[slot].UndeletedStoreIds);
    return taken;
}

void TellNotDeleted(const std::string& storeId, int error, bool triedAgain) {
    MsgBox("The stored copies of an application that no configuration names any more could not "
           "be deleted from the winsock store:" +
               std::string(vbCrLf) + core::StoredWinsockPath(storeId) + vbCrLf +
               core::StoredWsock32Path(storeId) + vbCrLf + vbCrLf + ErrorDescription(error) +
               vbCrLf + vbCrLf +
               (triedAgain ? "They are tried again when this configuration is saved or closed, "
                             "and their number stays taken until then."
                           : "Delete them yourself once they can be deleted."),
           vbOKOnly + vbExclamation, "Stored Copies Not Deleted");
}

// Deletes the copies of every candidate that no record names. A number whose copies could not be
// deleted is told of, and kept in the slot to be tried again while the slot keeps trying.
void LetGoUnnamed(std::int16_t slot, StoreIds candidates, const StoreIds& named, bool keepTrying) {
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    StoreIds& undeleted = ConfigSlots[slot].UndeletedStoreIds;
    for (const std::string& storeId : candidates) {
        if (!core::IsValidStoreId(storeId) || Holds(named, storeId))
            continue;
        const bool waiting = Holds(undeleted, storeId);
        if (const int error = core::DeleteFromStore(storeId); error != ErrNone) {
            TellNotDeleted(storeId, error, keepTrying);
            if (keepTrying && !waiting)
                undeleted.push_back(storeId);
        } else if (waiting) {
            undeleted.erase(std::find(undeleted.begin(), undeleted.end(), storeId));
        }
    }
}

// The waiting numbers join the candidates of a save or a close.
StoreIds WithUndeleted(std::int16_t slot, StoreIds candidates) {
    Append(candidates, ConfigSlots[slot].UndeletedStoreIds);
    return candidates;
}

int AddCopies(const core::CopySource& winsockSource, const core::CopySource& wsock32Source,
              const StoreIds& taken, std::string& storeId) {
    if (const int error = core::EnsureStoreFolder(); error != ErrNone)
        return error;
    return core::AddToStore(winsockSource, wsock32Source, taken, storeId);
}

// Another record than the slot's entry at the row names the number.
bool NamedElsewhere(std::int16_t slot, int row, int count, const std::string& storeId) {
    const ConfigSlot& s = ConfigSlots[slot];
    for (int i = 0; i < count; ++i)
        if (i != row && s.StoreIds[static_cast<std::size_t>(i)] == storeId)
            return true;
    return Holds(OtherRecords(slot), storeId);
}

// The numbers of the slot's first count entries, those its window's list shows.
StoreIds EntryIds(std::int16_t slot, int count) {
    const StoreIds& ids = ConfigSlots[slot].StoreIds;
    return StoreIds(ids.begin(),
                    ids.begin() + std::clamp<std::ptrdiff_t>(count, 0, std::ssize(ids)));
}

} // namespace

StoreIds SlotRecords(std::int16_t slot, int count) {
    StoreIds named = EntryIds(slot, count);
    Append(named, ConfigSlots[slot].FileStoreIds);
    return named;
}

int StoreNewEntry(const std::string& winsockSource, const std::string& wsock32Source,
                  std::string& storeId) {
    return AddCopies(winsockSource, wsock32Source, OtherRecords(0), storeId);
}

int StoreEditedEntry(std::int16_t slot, int row, int count, const std::string& winsockSource,
                     const std::string& wsock32Source, std::string& storeId) {
    const std::string own = ConfigSlots[slot].StoreIds[static_cast<std::size_t>(row)];
    if (core::IsValidStoreId(own) && !NamedElsewhere(slot, row, count, own)) {
        storeId = own;
        return core::CopyToStore(own, winsockSource, wsock32Source);
    }
    // The number is another record's too: this entry goes to a number of its own, and keeps the
    // Wsock32 copy a swap gave it so far when no wsock32 source is given, read as the swap reads
    // it: another user's copy or link there takes no part.
    const core::CopySource wsock32 = wsock32Source.empty() && core::IsValidStoreId(own)
                                         ? core::CopySource::StoredWsock32(own)
                                         : core::CopySource(wsock32Source);
    return AddCopies(winsockSource, wsock32, Taken(slot, count), storeId);
}

void EntryRemoved(std::int16_t slot, const std::string& storeId, int count) {
    LetGoUnnamed(slot, {storeId}, Named(slot, count), true);
}

bool OwnCopiesForNewFile(std::int16_t slot, std::vector<core::ApplicationEntry>& entries) {
    const StoreIds& fileIds = ConfigSlots[slot].FileStoreIds;
    StoreIds taken = Taken(slot, static_cast<int>(entries.size()));
    std::vector<core::ApplicationEntry> own = entries;
    for (core::ApplicationEntry& entry : own) {
        const std::string old = entry.storeId;
        if (!Holds(fileIds, old) || !core::HasStoredWinsock(old))
            continue;
        std::string fresh;
        const int error = AddCopies(core::CopySource::StoredWinsock(old),
                                    core::CopySource::StoredWsock32(old), taken, fresh);
        if (error != ErrNone || fresh.empty()) {
            DropCopiesForNewFile(entries, own);
            MsgBox("The configuration was not saved under the new name: its applications' stored "
                   "copies could not be copied for it, and the file it was opened from keeps its "
                   "own." +
                       std::string(vbCrLf) + vbCrLf +
                       (error != ErrNone ? ErrorDescription(error)
                                         : "The winsock store is full: all 999 numbers are taken."),
                   vbOKOnly + vbExclamation, "Configuration Not Saved");
            return false;
        }
        taken.push_back(fresh);
        entry.storeId = fresh;
    }
    entries = std::move(own);
    return true;
}

void DropCopiesForNewFile(const std::vector<core::ApplicationEntry>& before,
                          const std::vector<core::ApplicationEntry>& after) {
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (after[i].storeId != before[i].storeId)
            // A copy that cannot be deleted only takes room in the store.
            static_cast<void>(core::DeleteFromStore(after[i].storeId));
}

void FileWritten(std::int16_t slot, const std::vector<core::ApplicationEntry>& written,
                 bool sameFile, const std::string& path) {
    ConfigSlot& s = ConfigSlots[slot];
    StoreIds candidates = sameFile ? s.FileStoreIds : StoreIds();
    s.FileStoreIds.clear();
    for (std::size_t i = 0; i < written.size(); ++i) {
        s.StoreIds[i] = written[i].storeId;
        s.FileStoreIds.push_back(written[i].storeId);
    }
    // Another window that holds the same file, under any spelling of its path, now holds a file
    // that names what was written: what it named before is its records no more.
    for (std::size_t other = 1; other < ConfigSlots.size(); ++other) {
        ConfigSlot& o = ConfigSlots[other];
        if (static_cast<std::int16_t>(other) == slot ||
            LoadedConfigWindow(static_cast<int>(other)) == nullptr || !SameFile(o.FileName, path))
            continue;
        Append(candidates, o.FileStoreIds);
        o.FileStoreIds = s.FileStoreIds;
    }
    const int count = static_cast<int>(written.size());
    LetGoUnnamed(slot, WithUndeleted(slot, candidates), Named(slot, count), true);
}

void RecordsReplaced(std::int16_t slot, int count, const StoreIds& before) {
    ConfigSlot& s = ConfigSlots[slot];
    s.FileStoreIds = EntryIds(slot, count);
    LetGoUnnamed(slot, WithUndeleted(slot, before), Named(slot, count), true);
}

void WindowClosed(std::int16_t slot, int count) {
    ConfigSlot& s = ConfigSlots[slot];
    StoreIds named = OtherRecords(slot);
    Append(named, s.FileStoreIds);
    LetGoUnnamed(slot, WithUndeleted(slot, EntryIds(slot, count)), named, false);
    s.FileStoreIds.clear();
    s.UndeletedStoreIds.clear();
}

} // namespace editor
