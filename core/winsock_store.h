#pragma once

#include "platform/wine/system_folder.h"

#include <string>
#include <vector>

namespace core {

// The text up to, and without, its first NUL character.
std::string TrimNull(const std::string& text);
// Unless the path, with trailing blanks removed, already ends in a separator, it becomes that
// trimmed text followed by a separator.
void AddBackslash(std::string& path);
// The System folder that the program of this place sees (GetSystemDirectoryA), with a trailing
// separator, or empty text when the system gives none. Quillstart and Swap Now both come here
// through SwapWinsock, with the place of the entry's command.
std::string GetSystemDir(const platform::WinePlace& place);

// Three decimal digits, "001" to "999": the only texts that may name stored copies.
bool IsValidStoreId(const std::string& storeId);

// The winsock store: the folder "Winsock" in the program folder. When the program folder is
// unknown these are empty texts, and every store operation fails.
std::string StoreFolder();
std::string StoredWinsockPath(const std::string& storeId);
std::string StoredWsock32Path(const std::string& storeId);

// Each returns 0 or a numbered error (platform/errors.h).
[[nodiscard]] int EnsureStoreFolder();
// The lowest free StoreId that is not among those named, or empty text when all 999 are taken. A
// number that a record still names is not free either, even when its copies have gone.
std::string AllocateStoreId(const std::vector<std::string>& named = {});
// The store's lock is held while its copies change and while a swap reads them, so a swap reads
// a pair as it stood before a change or after it, never half of each. A lock held elsewhere past
// its bound (platform/files.h, FolderLock) leaves everything as it was: error 75.
// Both copies change as one: the new ones are both in place, or, after a failure, the old ones
// still are. An empty wsock32 source leaves a stored Wsock32 copy of that number as it is.
[[nodiscard]] int CopyToStore(const std::string& storeId, const std::string& winsockSource,
                              const std::string& wsock32Source);
// Takes the lowest free StoreId not among those named and copies the files into the store under
// it, as one step under the store's lock, so that two Quilldesks never take one number. The
// StoreId comes back empty, and nothing is copied, when all 999 are taken.
[[nodiscard]] int AddToStore(const std::string& winsockSource, const std::string& wsock32Source,
                             const std::vector<std::string>& named, std::string& storeId);
[[nodiscard]] int DeleteFromStore(const std::string& storeId);
// Copies the stored pair over the System folder's Winsock.dll and Wsock32.dll, each found there
// without regard to case, and leaves them read-only. A missing stored Winsock copy is error 53,
// before anything is touched. The System folder is the one the program of this place sees; where
// the program cannot tell its bitness (a batch file, a script, no program at all), the stored
// copies' own headers tell it. A copy that the folder's programs cannot load takes no part. When
// the folder is missing because the Wine prefix is not there yet, the prefix is made first, as
// Wine's first run makes it; a folder that stays missing is error 76.
// A stored copy that is neither the user's nor the administrator's (root's) is not taken, and
// nothing is touched: error 75. A target that is a symbolic link is replaced itself, never
// written through. The swap holds the store's lock and the System folder's, with the same bound.
[[nodiscard]] int SwapWinsock(const std::string& storeId, const platform::WinePlace& place = {});

} // namespace core
