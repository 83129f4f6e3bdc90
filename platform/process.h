#pragma once

#include <string>
#include <vector>

namespace platform {

// Stands in for Shell: starts the program at exactly this path (no shell, no search of PATH)
// with the given arguments, in a session of its own, and does not wait for it. A Windows program
// (a file that begins with "MZ", or a .bat or .cmd file) starts as `wine PROGRAM ARGUMENTS`, with
// wine from PATH and winsock,wsock32=n,b last in WINEDLLOVERRIDES, so that Wine loads the
// libraries swapped into the System folder; a program that lies inside a Wine prefix is started
// with WINEPREFIX set to that prefix (PlaceOf in system_folder.h). Returns 0 or a numbered error:
// 53 no such file (or no wine), 75 it cannot be executed (a 32-bit Windows program in a prefix
// without 32-bit support among them).
int Shell(const std::string& program, const std::vector<std::string>& arguments = {});

// The process has ended: it is gone, or it is a zombie that its parent has not reaped yet (a
// program started detached is not our child, so it is never reaped by us).
bool ProcessEnded(long pid);

// The first executable file of that name in the folders of PATH, or empty text when none has it.
std::string FindOnPath(const std::string& name);

} // namespace platform
