#pragma once

#include <string>

namespace platform {

// What a program's file is to Wine, read from its first bytes: a Windows program begins with
// "MZ" (its PE header's machine field telling 32-bit from 64-bit) or is a .bat or .cmd file. A
// command that names no file that can be read counts as a native program.
enum class ProgramKind { Native, Windows, Windows32Bit, Windows64Bit };
ProgramKind KindOf(const std::string& program);

// Where Wine runs a program. A Windows program whose file lies inside a prefix of the user's own
// (a folder holding drive_c and system.reg, as Wine makes every prefix) belongs to that prefix
// and is started in it; any other program runs in WinePrefix().
struct WinePlace {
    ProgramKind kind = ProgramKind::Native;
    // The prefix that holds the program's file, or empty text when none does.
    std::string ownPrefix;
    std::string Prefix() const;
};
WinePlace PlaceOf(const std::string& program);

// The System folder a program sees in its place: a 64-bit program the prefix's
// drive_c/windows/system32, any other the folder that 32-bit programs see (WineSystemFolder).
// Empty text when that folder does not exist, or when the prefix is not the user's own, which
// Wine refuses too.
std::string SystemFolderOf(const WinePlace& place);

// Stands in for GetSystemDirectoryA, for the program the System folder is asked for: the setting
// Options/SystemFolder, or else the folder that program sees (SystemFolderOf). Copies the folder
// into buffer (at most size characters, NUL-terminated when it fits) and returns its length, or
// 0 when the system gives none.
unsigned GetSystemDirectoryA(char* buffer, unsigned size, const std::string& program);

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
