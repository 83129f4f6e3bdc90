#pragma once

#include <string>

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

// The name under which folder holds name, compared without regard to case as on the original
// platform, or name itself when the folder does not hold it. Where it is held under several
// spellings, the lower-case one wins, because Wine writes and looks for that one, and then the
// given one.
std::string NameInFolder(const std::string& folder, const std::string& name);

} // namespace platform
