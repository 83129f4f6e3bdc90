#pragma once

#include <string>
#include <vector>

namespace platform {

// Stands in for GetSystemDirectoryA: the setting Options/SystemFolder, or else the System folder
// that a 32-bit program of the Wine prefix sees (WineSystemFolder). Copies the folder into buffer
// (at most size characters, NUL-terminated when it fits) and returns its length, or 0 when the
// system gives none.
unsigned GetSystemDirectoryA(char* buffer, unsigned size);

// The Wine prefix: $WINEPREFIX, or ~/.wine when that is unset. Wine refuses a WINEPREFIX that is
// set but empty or relative, so such a prefix gives empty text, as does a missing home.
std::string WinePrefix();
// The prefix's drive_c/windows/syswow64 when it holds Wine's 32-bit libraries, else its
// drive_c/windows/system32 when that exists, else empty text.
std::string WineSystemFolder(const std::string& prefix);
// A 64-bit prefix without 32-bit support: its syswow64 exists but holds no Wine libraries, and a
// 32-bit program started in it ends at once without a word.
bool LacksWine32Bit(const std::string& prefix);

// The names under which folder holds each of names, compared without regard to case as on the
// original platform; a name the folder does not hold comes back as given. Where a name is held
// under several spellings, the lower-case one wins, because Wine writes and looks for that one.
std::vector<std::string> NamesInFolder(const std::string& folder,
                                       const std::vector<std::string>& names);

} // namespace platform
