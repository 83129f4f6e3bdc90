#include "system_folder.h"

#include "files.h"
#include "settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace platform {

namespace {

// Every 32-bit Windows program loads it, so it marks a syswow64 that can run them.
constexpr const char* kWine32BitMark = "/drive_c/windows/syswow64/kernel32.dll";

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

bool EntryExists(const std::string& folder, const std::string& name) {
    return ::access((folder + "/" + name).c_str(), F_OK) == 0;
}

// Some other spelling of name among the folder's entries. A prefix's System folder holds some
// eight hundred, so it is read only when neither usual spelling is there.
std::string OtherSpelling(const std::string& folder, const std::string& name) {
    std::string found = name;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return found;
    while (const dirent* entry = ::readdir(dir)) {
        if (SameIgnoringCase(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

std::string WinePrefix() {
    if (const char* prefix = std::getenv("WINEPREFIX"))
        return prefix[0] == '/' ? std::string(prefix) : std::string();
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return {};
    return std::string(home) + "/.wine";
}

std::string WineSystemFolder(const std::string& prefix) {
    if (prefix.empty())
        return {};
    if (FileExists(prefix + kWine32BitMark))
        return prefix + "/drive_c/windows/syswow64";
    const std::string system32 = prefix + "/drive_c/windows/system32";
    return FolderExists(system32) ? system32 : std::string();
}

bool LacksWine32Bit(const std::string& prefix) {
    return !prefix.empty() && FolderExists(prefix + "/drive_c/windows/syswow64") &&
           !FileExists(prefix + kWine32BitMark);
}

std::string NameInFolder(const std::string& folder, const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return AsciiLower(c); });
    if (EntryExists(folder, lower))
        return lower;
    if (EntryExists(folder, name))
        return name;
    return OtherSpelling(folder, name);
}

unsigned GetSystemDirectoryA(char* buffer, unsigned size) {
    const std::optional<std::string> setting = FindSetting(kAppKey, "Options", "SystemFolder");
    const std::string folder = setting ? *setting : WineSystemFolder(WinePrefix());
    if (folder.empty())
        return 0;
    // As on Windows, a buffer that is too small receives nothing and the needed size is returned.
    if (folder.size() + 1 > size)
        return static_cast<unsigned>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<unsigned>(folder.size());
}

} // namespace platform
