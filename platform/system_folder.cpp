#include "system_folder.h"

#include "files.h"
#include "settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string_view>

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

bool IsLowerCase(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// How well entry stands for name: 0 not at all, then any spelling, the given one, lower case.
int Match(std::string_view entry, std::string_view name) {
    if (!SameIgnoringCase(entry, name))
        return 0;
    if (IsLowerCase(entry))
        return 3;
    return entry == name ? 2 : 1;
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

std::vector<std::string> NamesInFolder(const std::string& folder,
                                       const std::vector<std::string>& names) {
    std::vector<std::string> found = names;
    std::vector<int> quality(names.size(), 0);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return found;
    while (const dirent* entry = ::readdir(dir)) {
        for (size_t i = 0; i < names.size(); ++i) {
            const int match = Match(entry->d_name, names[i]);
            if (match > quality[i]) {
                quality[i] = match;
                found[i] = entry->d_name;
            }
        }
    }
    ::closedir(dir);
    return found;
}

unsigned GetSystemDirectoryA(char* buffer, unsigned size) {
    // A sentinel tells a missing key from one set to empty text.
    const std::string kMissing(1, '\0');
    std::string folder = GetSetting(kAppKey, "Options", "SystemFolder", kMissing);
    if (folder == kMissing)
        folder = WineSystemFolder(WinePrefix());
    if (folder.empty())
        return 0;
    // As on Windows, a buffer that is too small receives nothing and the needed size is returned.
    if (folder.size() + 1 > size)
        return static_cast<unsigned>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<unsigned>(folder.size());
}

} // namespace platform
