#pragma once

#include <string>

namespace platform {

// Stands in for GetSystemDirectoryA: the setting Options/SystemFolder, or else the Wine prefix's
// drive_c/windows/system32 when that folder exists. Copies the folder into buffer (at most size
// characters, NUL-terminated when it fits) and returns its length, or 0 when the system gives none.
unsigned GetSystemDirectoryA(char* buffer, unsigned size);

} // namespace platform
