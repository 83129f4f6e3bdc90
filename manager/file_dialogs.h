#pragma once

#include <string>

namespace manager {

// The open dialog: the full path of an existing file, or "STOP" when the person cancelled.
// The kind ("DAT", "EXE", "DLL", in any case) chooses the filter shown first.
std::string OpenFile(const std::string& kind);
// The save dialog: a full path, or "STOP"; an existing file is replaced only after a Yes.
std::string SaveFile(const std::string& kind);

// 1, 2 or 3 for "DAT", "EXE" or "DLL" in any case; 4 (all files) for any other kind.
int FilterIndexFor(const std::string& kind);

inline constexpr const char* kOpenFilter =
    "Configurations (*.dat)|*.dat|Programs (*.exe)|*.exe|DLL Files (*.dll)|*.dll|All Files|*.*";
inline constexpr const char* kSaveFilter = "Configuration Files (*.dat)|*.dat|Program Files "
                                           "(*.exe)|*.exe|DLL Files|*.dll|All Files|*.*";
inline constexpr int kOpenFlags = 0x201804;
inline constexpr int kSaveFlags = 0x200004;

// Where the people who made Quillet answer reports.
inline constexpr const char* kSupportAddress = "support@fennick.example";

} // namespace manager
