#pragma once

#include "platform/files.h"
#include "platform/settings.h"
#include "platform/wine/system_folder.h"

#include <optional>
#include <string>
#include <vector>

namespace core {

// The text up to, and without, its first NUL character.
std::string TrimNull(std::string text);
// Unless the path, with trailing blanks removed, already ends in a separator, it becomes that
// trimmed text followed by a separator.
void AddBackslash(std::string& path);
// The System folder that the program of this place sees (GetSystemDirectoryA), with a trailing
// separator, or empty text when the system gives none. Quillstart and Swap Now both come here
// through SwapWinsock, with the place of the entry's command. A settings file that cannot be read
// gives none, and error, when asked for, is then 75.
std::string GetSystemDir(const platform::WinePlace& place, int* error = nullptr);
// The same with the settings as one read found them.
std::string GetSystemDir(const platform::WinePlace& place, const platform::SettingsRead& settings,
                         int* error = nullptr);

// Three decimal digits, "001" to "999": the only texts that may name stored copies.
bool IsValidStoreId(const std::string& storeId);

// The winsock store, one rule for both programs. It is the folder "Winsock" beside the programs
// where the user may write their folder: a build folder, a user's own install, an older install.
// Elsewhere, and in a system-wide install (the installed layout in a folder of root's, where root
// too keeps its own), each user has a store of her own, $XDG_DATA_HOME/quillet/Winsock, which no
// other user may read or fill. When neither folder can be told these are empty texts, and every
// store operation fails.
std::string StoreFolder();
// A stored copy's path: "Winsock.NNN" or "Wsock32.NNN" in that spelling when the store holds it,
// else in the first spelling that differs only in case ("WINSOCK.002", as a store brought over
// on an 8.3 medium has it), as the System folder's names are found; else in that spelling. A
// step that has found the store's folder already passes it.
std::string StoredWinsockPath(const std::string& storeId,
                              const std::string& storeFolder = StoreFolder());
std::string StoredWsock32Path(const std::string& storeId,
                              const std::string& storeFolder = StoreFolder());
// Whether the store holds that copy as a file (or a link to one): FileExists of its path.
bool HasStoredWinsock(const std::string& storeId, const std::string& storeFolder = StoreFolder());
bool HasStoredWsock32(const std::string& storeId, const std::string& storeFolder = StoreFolder());

// What one operation finds once and each of its parts then takes as found: the store's folder and
// the settings file as one read found it. A Quillstart run finds them once for its lookup and its
// swap; Quilldesk once for each Swap Now, so that each of its operations sees a folder or a
// setting that changed since the one before.
struct Setup {
    std::string storeFolder = StoreFolder();
    platform::SettingsRead settings{platform::kAppKey};
};

// Where a new stored copy's bytes come from: a file the person chose, by its path, or the copy
// the store holds under another number, which is found, opened and checked as the swap takes it.
struct CopySource {
    CopySource(std::string file = {}) : path(std::move(file)) {}
    CopySource(const char* file) : path(file) {}
    static CopySource StoredWinsock(const std::string& storeId);
    static CopySource StoredWsock32(const std::string& storeId);
    bool empty() const { return path.empty() && storedName.empty(); }

    std::string path;
    std::string storedName;
};

// Each returns 0 or a numbered error (platform/errors.h).
// Makes the store's folder when it is missing (mode 0700, and its missing parents too), and tells
// whether the user may put copies into it: error 75 when not.
[[nodiscard]] int EnsureStoreFolder();
// What the person is told when the store cannot take copies: its folder and the error.
std::string StoreUnavailableText(int error);
// The lowest free StoreId that is not among those named, or empty text when all 999 are taken. A
// number that a record still names is not free either, even when its copies have gone.
std::string AllocateStoreId(const std::vector<std::string>& named = {},
                            const std::string& storeFolder = StoreFolder());
// The store's lock is held while its copies change and while a swap reads them, so a swap reads
// a pair as it stood before a change or after it, never half of each. A lock held elsewhere past
// its bound (platform/files.h, FolderLock) leaves everything as it was: error 75.
// Both copies change as one: the new ones are both in place, or, after a failure, the old ones
// still are. An empty wsock32 source leaves a stored Wsock32 copy of that number as it is.
// The copies are readable by their owner alone, as another user's swap never takes them; the
// administrator's (root's) are readable by all, as every user's swap takes them.
// A stored source that is not there, or that fails the swap's check, takes no part: a wsock32
// one gives no Wsock32 copy, a winsock one error 53 or 75.
// Each change under the store's lock first repairs what a kill left in the store (RepairFolder):
// a cut-off change completed or taken back, and the leftovers of stored copies removed.
[[nodiscard]] int CopyToStore(const std::string& storeId, const CopySource& winsockSource,
                              const CopySource& wsock32Source);
// Takes the lowest free StoreId not among those named and copies the files into the store under
// it, as one step under the store's lock, so that two Quilldesks never take one number. The
// StoreId comes back empty, and nothing is copied, when all 999 are taken.
[[nodiscard]] int AddToStore(const CopySource& winsockSource, const CopySource& wsock32Source,
                             const std::vector<std::string>& named, std::string& storeId);
// Both copies of the number go as one, under every spelling the store holds them in.
[[nodiscard]] int DeleteFromStore(const std::string& storeId);
// Copies the stored pair over the System folder's Winsock.dll and Wsock32.dll, each under every
// spelling the folder holds it by (compared without regard to case), and leaves them read-only.
// The pair goes in as one step (ChangeFiles): both new files are written, flushed and made
// read-only first, and then take their places back to back; a failure puts the old pair back.
// Before it, a swap or a store change that a kill cut off is completed or taken back, and our
// leftovers beside the System folder's targets go. A settings file that cannot be read names no
// System folder: nothing is touched, error 75. A missing stored Winsock copy is error 53,
// before anything is touched. The System folder is the one the program of this place sees; where
// the program cannot tell its bitness (a batch file, a script, no program at all), the stored
// copies' own headers tell it. A copy that the folder's programs cannot load takes no part. When
// the folder is missing because the Wine prefix is not there yet, the prefix is made first, as
// Wine's first run makes it; a folder that stays missing is error 76.
// Each stored copy is opened once, without following a link, and the kind, the comparison and
// the copy are all read from that open file. A copy that is not a regular file of the user's or
// of the administrator's (root's) takes no part, and nothing is touched: error 75. A copy that
// appears after the swap has opened its pair (one planted while the swap waits for the System
// folder's lock) is not seen. A target that is a symbolic link is replaced itself, never written
// through. The swap holds the store's lock and the System folder's, and waits for both at most
// one bound in all (platform::LockStep).
// The store's folder and the settings are the setup's, found once for the operation.
// A start keeps what the swap put in for its program (keep): the System folder's lock, still
// held, and the targets that took part, for the program to open.
struct SwappedPair {
    std::optional<platform::FolderLock> lock;
    std::vector<std::string> targets;
};
[[nodiscard]] int SwapWinsock(const std::string& storeId, const platform::WinePlace& place = {},
                              SwappedPair* keep = nullptr, const Setup& setup = {});

// How long a start keeps its pair for its program at most, when the program neither opens it nor
// ends: a cold Wine start opened it here in 0.54 to 0.61 s, a warm one in 43 to 54 ms
// (bench/hold.sh). A start that comes meanwhile waits for its turn within its swap's bound.
inline constexpr int kHoldMs = 3000;
static_assert(kHoldMs < platform::FolderLock::kWaitMs,
              "a start waiting behind a hold gets its turn");

} // namespace core
