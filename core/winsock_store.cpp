#include "winsock_store.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/user_dirs.h"
#include "platform/wine/system_folder.h"
#include "platform/wine/wine_start.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <strings.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

using namespace platform;

namespace {

constexpr int kSwapAttributes = vbArchive + vbReadOnly;

// The names the swap gives its libraries where the System folder holds no spelling of them.
constexpr const char* kWinsockName = "Winsock.dll";
constexpr const char* kWsock32Name = "Wsock32.dll";

bool IsSpellingOf(std::string_view entry, std::string_view name) {
    return entry.size() == name.size() &&
           ::strncasecmp(entry.data(), name.data(), entry.size()) == 0;
}

// A name Wine may load either library by, or one of our leftovers beside it. A prefix's System
// folder holds some eight hundred entries, read at every start: most are told by their first
// letter.
bool IsTargetOrLeftover(std::string_view entry) {
    if (entry.empty() || (entry[0] != 'w' && entry[0] != 'W'))
        return false;
    const std::string_view leftoverOf = LeftoverOf(entry);
    const std::string_view name = leftoverOf.empty() ? entry : leftoverOf;
    return IsSpellingOf(name, kWinsockName) || IsSpellingOf(name, kWsock32Name);
}

// Winsock.NNN and Wsock32.NNN in any spelling, the names of stored copies.
bool IsStoreName(std::string_view name) {
    return name.size() == 11 &&
           (IsSpellingOf(name.substr(0, 8), "Winsock.") ||
            IsSpellingOf(name.substr(0, 8), "Wsock32.")) &&
           IsValidStoreId(std::string(name.substr(8)));
}

// A stored copy, found by its name in the store folder opened once (StoredWinsockPath's spellings)
// and opened without following a link. It takes part only when that open file is a regular file
// of the user's or of the administrator's (root's): in a store others may write to, her copy, or
// her link to a file of the user's or of root's, would otherwise reach the user's System folder,
// where she may read it. What is checked is the file that is then read, whatever the name leads
// to by now.
struct StoredCopy {
    bool there = false; // an entry of the name is in the store
    Descriptor file;    // open only when it takes part
};

Descriptor OpenNoFollow(const Descriptor& folder, const std::string& name) {
    return Descriptor(
        ::openat(folder.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

StoredCopy OpenStoredCopy(const Descriptor& store, const std::string& name) {
    StoredCopy copy;
    if (!store.IsOpen())
        return copy;
    // The name as spelled, the usual case, is opened at once. A link there is the entry, and is
    // not taken; where nothing could be opened, the entry is looked for in its other spellings.
    Descriptor file = OpenNoFollow(store, name);
    if (!file.IsOpen() && errno != ELOOP) {
        const std::string entry = EntryNamedAt(store, name);
        if (entry.empty())
            return copy;
        file = OpenNoFollow(store, entry);
    }
    copy.there = true;
    struct stat info {};
    if (file.IsOpen() && ::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) &&
        (info.st_uid == ::getuid() || info.st_uid == 0))
        copy.file = std::move(file);
    return copy;
}

Descriptor OpenStore(const std::string& folder) {
    return Descriptor(folder.empty() ? -1
                                     : ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

std::string WinsockName(const std::string& storeId) {
    return "Winsock." + storeId;
}

std::string Wsock32Name(const std::string& storeId) {
    return "Wsock32." + storeId;
}

// Gives every spelling of the library's name in the System folder the stored copy, or, where
// there is none, the name itself: a program loads whichever spelling its import names, as Wine
// finds it. A target that already holds the copy is left as it is (the same application started
// again), to be made read-only again; a link is replaced itself, never written through: whoever
// could put it there would choose which file of the user's the swap overwrites.
void AddTargets(const std::string& systemDir, const std::vector<std::string>& names,
                const Descriptor& stored, const char* name, std::vector<FileChange>& changes,
                std::vector<std::string>& unchanged) {
    const auto add = [&](const char* spelling) {
        std::string target = systemDir + spelling;
        if (SameContents(stored, target))
            unchanged.push_back(std::move(target));
        else
            changes.push_back({{}, std::move(target), &stored, 0, Links::ReplaceName, true});
    };
    bool spelled = false;
    for (const std::string& entry : names)
        if (IsSpellingOf(entry, name)) {
            add(entry.c_str());
            spelled = true;
        }
    if (!spelled)
        add(name);
}

// A program that cannot tell its bitness runs the way its stored libraries were built: the
// Wsock32 copy, which Windows programs load, tells first, then the Winsock copy.
WinePlace PlaceTold(WinePlace place, ProgramKind winsock, ProgramKind wsock32) {
    if (place.kind != ProgramKind::Native && place.kind != ProgramKind::Windows)
        return place;
    for (const ProgramKind library : {wsock32, winsock})
        if (library != ProgramKind::Native && library != ProgramKind::Windows) {
            place.kind = library;
            break;
        }
    return place;
}

// The user may write the programs' folder, and it is not a system-wide install's, which is every
// user's: there a store beside the programs would be root's alone, outliving the package.
bool StoreBesidePrograms(const std::string& programs) {
    struct stat info {};
    if (::stat(programs.c_str(), &info) != 0 || ::access(programs.c_str(), W_OK) != 0)
        return false;
    return info.st_uid != 0 || !IsInstalledLayout();
}

// Without a store folder no stored copy has a path: every operation on it then fails.
std::string StoreFile(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return folder;
    const std::string entry = EntryNamed(folder, name);
    return folder + kNativeSeparator + (entry.empty() ? name : entry);
}

// A copy is most often under its own spelling, which one test of its path finds.
bool HasStoreFile(const std::string& folder, const std::string& name) {
    return !folder.empty() &&
           (FileExists(folder + kNativeSeparator + name) || FileExists(StoreFile(folder, name)));
}

} // namespace

std::string TrimNull(std::string text) {
    text.resize(std::min(text.find('\0'), text.size()));
    return text;
}

void AddBackslash(std::string& path) {
    const auto last = path.find_last_not_of(' ');
    const size_t trimmed = last == std::string::npos ? 0 : last + 1;
    if (trimmed > 0 && IsPathSeparator(path[trimmed - 1]))
        return;
    path.resize(trimmed);
    path += kNativeSeparator;
}

std::string GetSystemDir(const WinePlace& place, int* error) {
    return GetSystemDir(place, SettingsRead(kAppKey), error);
}

std::string GetSystemDir(const WinePlace& place, const SettingsRead& settings, int* error) {
    std::string buffer(255, ' ');
    const unsigned length = GetSystemDirectoryA(buffer.data(), 255, place, settings, error);
    if (length == 0 || length >= 255)
        return {};
    std::string folder = TrimNull(std::move(buffer));
    AddBackslash(folder);
    return folder;
}

bool IsValidStoreId(const std::string& storeId) {
    if (storeId.size() != 3 || storeId == "000")
        return false;
    for (char c : storeId)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string StoreFolder() {
    const std::string& programs = ProgramFolder();
    if (programs.empty())
        return {};
    if (StoreBesidePrograms(programs))
        return programs + kNativeSeparator + "Winsock";
    const std::string data = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? data : data + "/quillet/Winsock";
}

std::string StoredWinsockPath(const std::string& storeId, const std::string& storeFolder) {
    return StoreFile(storeFolder, WinsockName(storeId));
}

std::string StoredWsock32Path(const std::string& storeId, const std::string& storeFolder) {
    return StoreFile(storeFolder, Wsock32Name(storeId));
}

bool HasStoredWinsock(const std::string& storeId, const std::string& storeFolder) {
    return HasStoreFile(storeFolder, WinsockName(storeId));
}

bool HasStoredWsock32(const std::string& storeId, const std::string& storeFolder) {
    return HasStoreFile(storeFolder, Wsock32Name(storeId));
}

CopySource CopySource::StoredWinsock(const std::string& storeId) {
    CopySource source;
    source.storedName = WinsockName(storeId);
    return source;
}

CopySource CopySource::StoredWsock32(const std::string& storeId) {
    CopySource source;
    source.storedName = Wsock32Name(storeId);
    return source;
}

int EnsureStoreFolder() {
    const std::string folder = StoreFolder();
    if (!FolderExists(folder))
        if (const int error = MakeOwnFolder(folder); error != ErrNone)
            return error;
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? ErrNone : ErrPathFileAccess;
}

std::string StoreUnavailableText(int error) {
    const std::string folder = StoreFolder();
    const std::string where =
        folder.empty() ? "The winsock store has no folder: the programs' folder may not be "
                         "written, and neither XDG_DATA_HOME nor HOME names a folder of yours."
                       : "The winsock store, the folder" + std::string(vbCrLf) + folder + vbCrLf +
                             "cannot take the copies of the applications' libraries.";
    return where + vbCrLf + vbCrLf + ErrorDescription(error);
}

std::string AllocateStoreId(const std::vector<std::string>& named, const std::string& storeFolder) {
    for (int n = 1; n <= 999; ++n) {
        std::string id = std::to_string(n);
        id.insert(0, 3 - id.size(), '0');
        if (!HasStoredWinsock(id, storeFolder) && !HasStoredWsock32(id, storeFolder) &&
            std::find(named.begin(), named.end(), id) == named.end())
            return id;
    }
    return {};
}

namespace {

// A copy is the owner's alone: no other user's swap takes it. The administrator's copies are for
// every user's swap to take, so they stay readable by all.
mode_t StoreCopyMode() {
    return ::getuid() == 0 ? 0644 : 0600;
}

// The pair's sources, a stored one opened and checked as the swap takes it; what they are read
// from stays open as long as this lives.
struct PairSources {
    StoredCopy winsock, wsock32;
};

// The change that gives the store's copy of this name the source's bytes, or none when the source
// takes no part: 0, or 53 for a source that is not there and 75 for a stored one that fails the
// check.
int SourceChange(const std::string& storeFolder, const CopySource& source, const std::string& name,
                 StoredCopy& opened, std::vector<FileChange>& changes) {
    FileChange change{source.path, StoreFile(storeFolder, name), nullptr, StoreCopyMode()};
    if (!source.storedName.empty()) {
        opened = OpenStoredCopy(OpenStore(storeFolder), source.storedName);
        if (!opened.file.IsOpen())
            return opened.there ? ErrPathFileAccess : ErrFileNotFound;
        change.sourceFile = &opened.file;
    } else if (source.path.empty()) {
        return ErrFileNotFound;
    }
    changes.push_back(change);
    return ErrNone;
}

// The changes that give the store this pair under the number. A wsock32 source that takes no
// part leaves the number's Wsock32 copy as it is.
int PairChanges(const std::string& storeFolder, const std::string& storeId,
                const CopySource& winsockSource, const CopySource& wsock32Source,
                PairSources& opened, std::vector<FileChange>& changes) {
    if (const int error =
            SourceChange(storeFolder, winsockSource, WinsockName(storeId), opened.winsock, changes);
        error != ErrNone)
        return error;
    if (!wsock32Source.empty())
        static_cast<void>(SourceChange(storeFolder, wsock32Source, Wsock32Name(storeId),
                                       opened.wsock32, changes));
    return ErrNone;
}

} // namespace

// The new copies are written first and flushed, and the lock is held only while they take their
// places: a swap waiting for it waits for two renames.
int CopyToStore(const std::string& storeId, const CopySource& winsockSource,
                const CopySource& wsock32Source) {
    if (!IsValidStoreId(storeId))
        return ErrFileNotFound;
    const std::string storeFolder = StoreFolder();
    PairSources opened;
    std::vector<FileChange> changes;
    if (const int error =
            PairChanges(storeFolder, storeId, winsockSource, wsock32Source, opened, changes);
        error != ErrNone)
        return error;
    return ChangeFiles(changes, Flush::ToDisk, storeFolder, IsStoreName);
}

int AddToStore(const CopySource& winsockSource, const CopySource& wsock32Source,
               const std::vector<std::string>& named, std::string& storeId) {
    storeId.clear();
    const std::string storeFolder = StoreFolder();
    const FolderLock store(storeFolder);
    if (store.WaitRanOut() || !RepairFolder(storeFolder, IsStoreName))
        return ErrPathFileAccess;
    storeId = AllocateStoreId(named, storeFolder);
    if (storeId.empty())
        return ErrNone;
    PairSources opened;
    std::vector<FileChange> changes;
    int error = PairChanges(storeFolder, storeId, winsockSource, wsock32Source, opened, changes);
    if (error == ErrNone)
        error = ChangeFiles(changes);
    if (error != ErrNone)
        storeId.clear();
    return error;
}

int DeleteFromStore(const std::string& storeId) {
    if (!IsValidStoreId(storeId))
        return ErrFileNotFound;
    const std::string storeFolder = StoreFolder();
    const FolderLock store(storeFolder);
    if (store.WaitRanOut() || !RepairFolder(storeFolder, IsStoreName))
        return ErrPathFileAccess;
    // A copy goes under every spelling the store holds it in, and both go as one, so that a kill
    // between them leaves no half of the pair.
    std::vector<FileChange> changes;
    for (const std::string& name : NamesInFolder(storeFolder, [&storeId](std::string_view entry) {
             return IsSpellingOf(entry, WinsockName(storeId)) ||
                    IsSpellingOf(entry, Wsock32Name(storeId));
         }))
        changes.push_back({{}, storeFolder + kNativeSeparator + name});
    return ChangeFiles(changes);
}

int SwapWinsock(const std::string& storeId, const WinePlace& place, SwappedPair* keep,
                const Setup& setup) {
    if (!IsValidStoreId(storeId))
        return ErrFileNotFound;
    // A start behind a held store and a held System folder waits one bound, not one for each.
    const LockStep step;
    // A first run under Wine: the prefix is made before the store is locked, as wineboot takes
    // its seconds.
    int error = ErrNone;
    std::string systemDir = GetSystemDir(place, setup.settings, &error);
    if (systemDir.empty() && error == ErrNone && HasStoredWinsock(storeId, setup.storeFolder))
        MakeMissingPrefix(place.Prefix());
    // Quilldesk may be changing this pair in the store: it is read as one pair, the one that
    // stood there before the change or the one after it, and a change that a kill cut off is
    // completed or taken back first.
    std::optional<FolderLock> store(std::in_place, setup.storeFolder);
    if (store->WaitRanOut() || !TakeBackCutOffChange(setup.storeFolder))
        return ErrPathFileAccess;
    // The copies are found in the folder the lock is held on; one that could not be locked is
    // opened for them alone.
    const Descriptor unlocked =
        store->Folder().IsOpen() ? Descriptor() : OpenStore(setup.storeFolder);
    const Descriptor& storeFolder = store->Folder().IsOpen() ? store->Folder() : unlocked;
    const StoredCopy storedWinsock = OpenStoredCopy(storeFolder, WinsockName(storeId));
    const StoredCopy storedWsock32 = OpenStoredCopy(storeFolder, Wsock32Name(storeId));
    // The pair is read from these open files from here on, so the store's lock goes before the
    // System folder's is waited for: a change to the store never waits behind a start's hold.
    store.reset();
    if (!storedWinsock.there)
        return ErrFileNotFound;
    if (!storedWinsock.file.IsOpen() || (storedWsock32.there && !storedWsock32.file.IsOpen()))
        return ErrPathFileAccess;
    const ProgramKind winsock = KindOf(storedWinsock.file, WinsockName(storeId));
    const ProgramKind wsock32 = KindOf(storedWsock32.file, Wsock32Name(storeId));
    // The folder found above is the program's, unless the copies told another kind of program or
    // there was none yet (the prefix may have been made since).
    const WinePlace told = PlaceTold(place, winsock, wsock32);
    if (systemDir.empty() || told.kind != place.kind)
        systemDir = GetSystemDir(told, setup.settings, &error);
    // Never bare file names in the current folder; a setting that could not be read names no
    // folder either.
    if (systemDir.empty())
        return error != ErrNone ? error : ErrPathNotFound;
    // Another Quillstart or Swap Now may be swapping in its own pair: the pair goes in as one
    // step, so the folder never holds one application's winsock beside another's wsock32. A
    // swap that a kill cut off is completed or taken back first, and what it left goes.
    FolderLock lock(systemDir);
    if (lock.WaitRanOut() || !TakeBackCutOffChange(systemDir))
        return ErrPathFileAccess;
    const std::vector<std::string> names = NamesInFolder(systemDir, IsTargetOrLeftover);
    RemoveLeftovers(systemDir, names);

    const ProgramKind programs = ProgramsOfFolder(systemDir);
    std::vector<FileChange> changes;
    std::vector<std::string> unchanged;
    if (CanLoad(programs, winsock))
        AddTargets(systemDir, names, storedWinsock.file, kWinsockName, changes, unchanged);
    if (storedWsock32.there && CanLoad(programs, wsock32))
        AddTargets(systemDir, names, storedWsock32.file, kWsock32Name, changes, unchanged);
    // Both new files are written and flushed first, read-only already, and then take their
    // places back to back; a failure puts the old pair back.
    if (!changes.empty())
        if (error = ChangeFiles(changes, Flush::ToDisk); error != ErrNone)
            return error;
    for (const std::string& target : unchanged)
        if (error = SetAttr(target, kSwapAttributes); error != ErrNone)
            return error;
    if (keep != nullptr) {
        keep->lock.emplace(std::move(lock));
        keep->targets = unchanged;
        for (const FileChange& change : changes)
            keep->targets.push_back(change.target);
    }
    return ErrNone;
}

} // namespace core
