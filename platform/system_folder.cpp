#include "system_folder.h"

#include "files.h"
#include "settings.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

std::string WineSystemFolder() {
    const char* prefix = std::getenv("WINEPREFIX");
    std::string folder;
    if (prefix != nullptr && *prefix != '\0') {
        folder = prefix;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0')
            return {};
        folder = std::string(home) + "/.wine";
    }
    folder += "/drive_c/windows/system32";
    return FolderExists(folder) ? folder : std::string();
}

} // namespace

unsigned GetSystemDirectoryA(char* buffer, unsigned size) {
    // A sentinel tells a missing key from one set to empty text.
    const std::string kMissing(1, '\0');
    std::string folder = GetSetting(kAppKey, "Options", "SystemFolder", kMissing);
    if (folder == kMissing)
        folder = WineSystemFolder();
    if (folder.empty())
        return 0;
    // As on Windows, a buffer that is too small receives nothing and the needed size is returned.
    if (folder.size() + 1 > size)
        return static_cast<unsigned>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<unsigned>(folder.size());
}

} // namespace platform
