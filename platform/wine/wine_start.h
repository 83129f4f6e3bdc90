#pragma once

#include "system_folder.h"

#include <string>
#include <vector>

namespace platform {

// Stands in for Shell: starts the program of this place (no shell, no search of PATH) with the
// given arguments, in a session of its own, and does not wait for it. A Windows program (a file
// that begins with "MZ", or a .bat or .cmd file) starts as `wine PROGRAM ARGUMENTS`, with wine
// from PATH and winsock,wsock32=n,b last in WINEDLLOVERRIDES, so that Wine loads the libraries
// swapped into the System folder; a program that lies inside a Wine prefix is started with
// WINEPREFIX set to that prefix. Returns 0 or a numbered error: 53 no such file (or no wine), 75
// it cannot be executed (a program that Wine would refuse among them). The started process's
// number goes to started, when given.
[[nodiscard]] int Shell(const WinePlace& place, const std::vector<std::string>& arguments = {},
                        long* started = nullptr);
// The same for the program at exactly this path, or at the path a drive-letter one names.
[[nodiscard]] int Shell(const std::string& program, const std::vector<std::string>& arguments = {});

// Wine's first run: when the prefix is not there at all, wineboot makes it, as `wine` would
// before its first program, and Wine shows its own notice on a display while it works. Waits for
// it, a few minutes at most.
void MakeMissingPrefix(const std::string& prefix);

} // namespace platform
