#pragma once

#include <string>

namespace core {

// The text up to, and without, its first NUL character.
std::string TrimNull(const std::string& text);
// Unless the path, with trailing blanks removed, already ends in a separator, it becomes that
// trimmed text followed by a separator.
void AddBackslash(std::string& path);
// The System folder with a trailing separator, or empty text when the system gives none.
std::string GetSystemDir();

// Three decimal digits, "001" to "999": the only texts that may name stored copies.
bool IsValidStoreId(const std::string& storeId);

// The winsock store: the folder "Winsock" in the program folder. When the program folder is
// unknown these are empty texts, and every store operation fails.
std::string StoreFolder();
std::string StoredWinsockPath(const std::string& storeId);
std::string StoredWsock32Path(const std::string& storeId);

// Each returns 0 or a numbered error (platform/errors.h).
int EnsureStoreFolder();
// The lowest free StoreId, or empty text when all 999 are taken.
std::string AllocateStoreId();
int CopyToStore(const std::string& storeId, const std::string& winsockSource,
                const std::string& wsock32Source);
int DeleteFromStore(const std::string& storeId);
// Copies the stored pair over the System folder's Winsock.dll and Wsock32.dll, each found there
// without regard to case, and leaves them read-only. A missing stored Winsock copy is error 53,
// before anything is touched.
int SwapWinsock(const std::string& storeId);

} // namespace core
