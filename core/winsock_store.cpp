#include "winsock_store.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/wine/wine_start.h"
#include "platform/wine/system_folder.h"

#include <algorithm>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace core {

using namespace platform;

namespace {

constexpr int kSwapAttributes = vbArchive + vbReadOnly;
// A target that stays locked after its attributes are cleared is tried this often in all.
constexpr int kAccessErrorTries = 3;

struct SwapPaths {
    std::string storedWinsock, storedWsock32, targetWinsock, targetWsock32;
    bool winsockTakesPart = false, wsock32TakesPart = false;
};

// The access-error rule: on error 75 clear the targets' attributes and run the step again.
int RunSwapStep(const SwapPaths& paths, const std::function<int()>& step) {
    int error = step();
    for (int tries = 1; error == ErrPathFileAccess && tries < kAccessErrorTries; ++tries) {
        // A target whose attributes stay is refused again by the step, which then says so.
        if (paths.winsockTakesPart && FileExists(paths.targetWinsock))
            static_cast<void>(SetAttr(paths.targetWinsock, vbNormal));
        if (paths.wsock32TakesPart && FileExists(paths.targetWsock32))
            static_cast<void>(SetAttr(paths.targetWsock32, vbNormal));
        error = step();
    }
    return error;
}

// Each target is replaced through a new file and a rename instead of being deleted first, so a
// program reading it finds either the old library or the whole new one. The swap runs at every
// application start and its source stays in the store, so nothing is flushed to the disk: after
// a power cut a target may be empty or torn, and the next swap writes it again, since a target
// is rewritten unless it already holds the stored library (the same application started again).
// A link in the System folder is replaced itself, never written through: whoever could put it
// there would choose which file of the user's the swap overwrites.
int ReplaceTarget(const SwapPaths& paths, const std::string& stored, const std::string& target) {
    if (!LinkExists(target) && SameContents(stored, target))
        return ErrNone;
    return RunSwapStep(paths,
                       [&] { return FileCopy(stored, target, Flush::Skip, Links::ReplaceName); });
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

// A stored copy is taken only when the user made it, or the administrator who installed the
// programs: in a store that others may write to, another user's copy would put her library into
// the user's System folder.
bool IsTrustedCopy(const std::string& stored) {
    struct stat info {};
    return ::stat(stored.c_str(), &info) == 0 && (info.st_uid == ::getuid() || info.st_uid == 0);
}

// Without a store folder no stored copy has a path: every operation on it then fails.
std::string StoreFile(const std::string& name) {
    const std::string folder = StoreFolder();
    return folder.empty() ? folder : folder + kNativeSeparator + name;
}

} // namespace

std::string TrimNull(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

void AddBackslash(std::string& path) {
    const auto last = path.find_last_not_of(' ');
    const std::string trimmed =
        last == std::string::npos ? std::string() : path.substr(0, last + 1);
    if (!trimmed.empty() && IsPathSeparator(trimmed.back()))
        return;
    path = trimmed + kNativeSeparator;
}

std::string GetSystemDir(const WinePlace& place) {
    std::string buffer(255, ' ');
    const unsigned length = GetSystemDirectoryA(buffer.data(), 255, place);
    if (length == 0 || length >= 255)
        return {};
    std::string folder = TrimNull(buffer);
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
    return ProgramFile("Winsock");
}

std::string StoredWinsockPath(const std::string& storeId) {
    return StoreFile("Winsock." + storeId);
}

std::string StoredWsock32Path(const std::string& storeId) {
    return StoreFile("Wsock32." + storeId);
}

int EnsureStoreFolder() {
    if (FolderExists(StoreFolder()))
        return ErrNone;
    return MkDir(StoreFolder());
}

std::string AllocateStoreId(const std::vector<std::string>& named) {
    for (int n = 1; n <= 999; ++n) {
        std::string id = std::to_string(n);
        id.insert(0, 3 - id.size(), '0');
        if (!FileExists(StoredWinsockPath(id)) && !FileExists(StoredWsock32Path(id)) &&
            std::find(named.begin(), named.end(), id) == named.end())
            return id;
    }
    return {};
}

namespace {

// The changes that give the store this pair under the number.
std::vector<FileChange> PairChanges(const std::string& storeId, const std::string& winsockSource,
                                    const std::string& wsock32Source) {
    std::vector<FileChange> changes = {{winsockSource, StoredWinsockPath(storeId)}};
    if (!wsock32Source.empty())
        changes.push_back({wsock32Source, StoredWsock32Path(storeId)});
    return changes;
}

} // namespace

// The new copies are written first and flushed, and the lock is held only while they take their
// places: a swap waiting for it waits for two renames.
int CopyToStore(const std::string& storeId, const std::string& winsockSource,
                const std::string& wsock32Source) {
    if (!IsValidStoreId(storeId) || winsockSource.empty())
        return ErrFileNotFound;
    return ChangeFiles(PairChanges(storeId, winsockSource, wsock32Source), Flush::ToDisk,
                       StoreFolder());
}

int AddToStore(const std::string& winsockSource, const std::string& wsock32Source,
               const std::vector<std::string>& named, std::string& storeId) {
    storeId.clear();
    const FolderLock store(StoreFolder());
    if (store.WaitRanOut())
        return ErrPathFileAccess;
    storeId = AllocateStoreId(named);
    if (storeId.empty())
        return ErrNone;
    const int error = winsockSource.empty()
                          ? ErrFileNotFound
                          : ChangeFiles(PairChanges(storeId, winsockSource, wsock32Source));
    if (error != ErrNone)
        storeId.clear();
    return error;
}

int DeleteFromStore(const std::string& storeId) {
    if (!IsValidStoreId(storeId))
        return ErrFileNotFound;
    const FolderLock store(StoreFolder());
    if (store.WaitRanOut())
        return ErrPathFileAccess;
    for (const std::string& stored : {StoredWinsockPath(storeId), StoredWsock32Path(storeId)}) {
        if (!FileExists(stored))
            continue;
        if (const int error = Kill(stored); error != ErrNone)
            return error;
    }
    return ErrNone;
}

int SwapWinsock(const std::string& storeId, const WinePlace& place) {
    if (!IsValidStoreId(storeId))
        return ErrFileNotFound;
    // A first run under Wine: the prefix is made before the store is locked, as wineboot takes
    // its seconds.
    if (FileExists(StoredWinsockPath(storeId)) && GetSystemDir(place).empty())
        MakeMissingPrefix(place.Prefix());
    // Quilldesk may be changing this pair in the store: it is read as one pair, the one that
    // stood there before the change or the one after it.
    const FolderLock store(StoreFolder());
    if (store.WaitRanOut())
        return ErrPathFileAccess;
    if (!FileExists(StoredWinsockPath(storeId)))
        return ErrFileNotFound;
    if (!IsTrustedCopy(StoredWinsockPath(storeId)) ||
        (FileExists(StoredWsock32Path(storeId)) && !IsTrustedCopy(StoredWsock32Path(storeId))))
        return ErrPathFileAccess;
    SwapPaths paths;
    paths.storedWinsock = StoredWinsockPath(storeId);
    paths.storedWsock32 = StoredWsock32Path(storeId);
    const ProgramKind winsock = KindOf(paths.storedWinsock);
    const ProgramKind wsock32 = KindOf(paths.storedWsock32);
    const std::string systemDir = GetSystemDir(PlaceTold(place, winsock, wsock32));
    // Never bare file names in the current folder.
    if (systemDir.empty())
        return ErrPathNotFound;
    // Another Quillstart or Swap Now may be swapping in its own pair: the pair goes in as one
    // step, so the folder never holds one application's winsock beside another's wsock32.
    const FolderLock lock(systemDir);
    if (lock.WaitRanOut())
        return ErrPathFileAccess;

    // An entry of another case is the same file to a Windows program: it is replaced under its
    // own name, so that no second spelling appears beside it.
    paths.targetWinsock = systemDir + NameInFolder(systemDir, "Winsock.dll");
    paths.targetWsock32 = systemDir + NameInFolder(systemDir, "Wsock32.dll");
    const ProgramKind programs = ProgramsOfFolder(systemDir);
    paths.winsockTakesPart = CanLoad(programs, winsock);
    paths.wsock32TakesPart = FileExists(paths.storedWsock32) && CanLoad(programs, wsock32);

    if (paths.winsockTakesPart) {
        if (int error = ReplaceTarget(paths, paths.storedWinsock, paths.targetWinsock);
            error != ErrNone)
            return error;
    }
    if (paths.wsock32TakesPart) {
        if (int error = ReplaceTarget(paths, paths.storedWsock32, paths.targetWsock32);
            error != ErrNone)
            return error;
    }
    if (paths.winsockTakesPart) {
        if (int error =
                RunSwapStep(paths, [&] { return SetAttr(paths.targetWinsock, kSwapAttributes); });
            error != ErrNone)
            return error;
    }
    if (paths.wsock32TakesPart && FileExists(paths.targetWsock32))
        return RunSwapStep(paths, [&] { return SetAttr(paths.targetWsock32, kSwapAttributes); });
    return ErrNone;
}

} // namespace core
