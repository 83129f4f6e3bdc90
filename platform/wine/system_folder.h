#pragma once

#include "platform/settings.h"
#include "windows_path.h"

#include <string>

namespace platform {

// What a program's or a library's file is to Wine, read from its first bytes: a Windows module
// begins with "MZ", and the header that it points to tells a 16-bit one (NE) from a 32-bit or a
// 64-bit one (the PE header's machine field); a .bat or .cmd file is a Windows program too. Plain
// Windows is one that cannot tell its bitness. A file that cannot be read counts as native.
enum class ProgramKind { Native, Windows, Windows16Bit, Windows32Bit, Windows64Bit };
ProgramKind KindOf(const std::string& file);
// The same for a file already open (from its start, whatever its offset), named file.
ProgramKind KindOf(const Descriptor& fd, const std::string& file);

// Where Wine runs a program, found from its command. A Windows program whose file lies inside a
// prefix of the user's own (a folder holding drive_c and system.reg, as Wine makes every prefix)
// belongs to that prefix and is started in it; any other program runs in WinePrefix(). The
// command's file is read once, here: the System folder and the start both take this place.
struct WinePlace {
    // The program's file as the system opens it (NativePath): a drive-letter command resolved,
    // any other as given; empty text for a drive that is not mapped.
    std::string program;
    ProgramKind kind = ProgramKind::Native;
    // The prefix that holds the program's file, or empty text when none does.
    std::string ownPrefix;
    std::string Prefix() const;
    // Wine would end it at once and without a word: a 16- or 32-bit program in a prefix without
    // 32-bit support, or a 64-bit one in a 32-bit prefix (WINEARCH=win32), which it cannot load.
    bool Refused() const;
};
WinePlace PlaceOf(const std::string& command);

// The System folder a program sees in its place: a 64-bit program the prefix's
// drive_c/windows/system32, any other the folder that 32-bit programs see (WineSystemFolder).
// Empty text when that folder does not exist, or when the prefix is not the user's own, which
// Wine refuses too.
std::string SystemFolderOf(const WinePlace& place);

// Stands in for GetSystemDirectoryA, for the program the System folder is asked for: the setting
// Options/SystemFolder, or else the folder that program sees (SystemFolderOf); none at all for a
// program that Wine would refuse, so that its start swaps nothing. Copies the folder into buffer
// (at most size characters, NUL-terminated when it fits) and returns its length, or 0 when the
// system gives none. A settings file that is there but cannot be read gives none either, and
// error, when asked for, is then set to 75; otherwise to 0.
unsigned GetSystemDirectoryA(char* buffer, unsigned size, const WinePlace& place,
                             int* error = nullptr);
// The same with the settings as one read found them, for a step that reads them once.
unsigned GetSystemDirectoryA(char* buffer, unsigned size, const WinePlace& place,
                             const SettingsRead& settings, int* error = nullptr);

// The programs that load their libraries from this folder: Windows64Bit for a prefix's system32
// beside a syswow64, Windows32Bit for its syswow64 or the system32 of a 32-bit prefix, Windows
// for any other folder, whose programs are not known.
ProgramKind ProgramsOfFolder(const std::string& systemFolder);
// Whether such programs can load a library of that kind: a 64-bit library only in a 64-bit
// folder, a 16- or 32-bit one only elsewhere; a library or folder of no known bitness always.
bool CanLoad(ProgramKind programs, ProgramKind library);

// The prefix's drive_c/windows/syswow64 when it holds Wine's 32-bit libraries, else its
// drive_c/windows/system32 when that exists, else empty text.
std::string WineSystemFolder(const std::string& prefix);
// A 32-bit prefix (WINEARCH=win32): a system32 and no syswow64 beside it.
bool IsThirtyTwoBitPrefix(const std::string& prefix);
// A 64-bit prefix without 32-bit support: its syswow64 exists but holds no Wine libraries, and a
// 32-bit program started in it ends at once without a word.
bool LacksWine32Bit(const std::string& prefix);

// The name under which folder holds name, compared without regard to case as on the original
// platform, or name itself when the folder does not hold it. Where it is held under several
// spellings, the lower-case one wins, because Wine writes and looks for that one, and then the
// given one.
std::string NameInFolder(const std::string& folder, const std::string& name);

} // namespace platform
