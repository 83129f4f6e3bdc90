#pragma once

#include "platform/descriptor.h"
#include "platform/files.h"

#include <string>
#include <string_view>

namespace platform {

// The Wine prefix: $WINEPREFIX, or ~/.wine when that is unset. Wine refuses a WINEPREFIX that is
// set but empty or relative, so such a prefix gives empty text, as does a missing home.
std::string WinePrefix();

// Wine runs only in a prefix of the user's own, and Quillet reads and writes only through one:
// another user who made a prefix would choose what its System folder and its drives hold.
bool IsOwnPrefix(const std::string& prefix);

// The folder's entry that name names, as Wine and the original platform find it: that spelling
// when the folder holds it, else the first entry that is the same once both are upper-cased
// (SameUpperCase); empty text when none is.
std::string EntryNamed(const std::string& folder, const std::string& name);
// The same in a folder already open, so that the entry found is in that very folder.
std::string EntryNamedAt(const Descriptor& folder, const std::string& name);

// A path that begins with a drive letter and a separator ("C:\APPS\WEB.EXE", "c:/apps/web.exe").
// In the header: Quillstart asks it of every record it compares with a drive-letter command.
inline bool IsDrivePath(std::string_view path) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return path.size() >= 3 && letter(path[0]) && path[1] == ':' && IsPathSeparator(path[2]);
}

// The path as Wine opens it. A drive-letter path ("C:\...", or Wine's Win32 forms "\\.\C:\..." and
// "\\?\C:\...") goes through the drive's link in the Wine prefix's dosdevices folder
// (WinePrefix, when it is the user's own). Wine first makes the path whole, as the old platform
// did: '\' and '/' separate, "." and ".." go, one trailing dot goes from each part before a
// separator and all trailing dots and blanks from the path's end (the "\\?\" form is taken as
// written). Each part then names the entry of that spelling in the prefix, else one that is the
// same but for case, read as UTF-8 where its bytes are UTF-8, and else as Windows-1252. A last
// part that no entry matches is kept, in UTF-8, so that a file yet to be made has its path too;
// a path ending in a separator keeps it, so that it names no file. A part before the last that
// names a file or nothing (but a link that leads nowhere, which Wine passes), a drive that the
// prefix does not map, or a prefix of another user's, gives empty text. Any other path is given
// unchanged.
std::string NativePath(const std::string& path);

} // namespace platform
