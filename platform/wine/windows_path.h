#pragma once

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
// when the folder holds it, else the first entry that differs from it only in case; empty text
// when none does.
std::string EntryNamed(const std::string& folder, const std::string& name);

// A path that begins with a drive letter and a separator ("C:\APPS\WEB.EXE", "c:/apps/web.exe").
bool IsDrivePath(std::string_view path);

// The path as Wine opens it. A drive-letter path goes through the drive's link in the Wine
// prefix's dosdevices folder (WinePrefix, when it is the user's own), and each of its parts,
// separated by '\' or '/', names the entry of that spelling or else one that differs only in
// case, as Wine matches them; a part that no entry matches is kept as written, and so is the
// rest, so that a file yet to be made has its path too. A drive that the prefix does not map, or
// a prefix of another user's, gives empty text. Any other path is given unchanged.
std::string NativePath(const std::string& path);

} // namespace platform
