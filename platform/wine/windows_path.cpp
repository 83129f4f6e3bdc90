#include "windows_path.h"

#include "platform/files.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The drive's folder: dosdevices holds one link a drive, named in lower case ("c:").
std::string DriveFolder(char letter) {
    const std::string prefix = WinePrefix();
    if (!IsOwnPrefix(prefix))
        return {};
    const char lower =
        letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
    const std::string link = prefix + "/dosdevices/" + lower + ":";
    char resolved[PATH_MAX];
    if (!FolderExists(link) || ::realpath(link.c_str(), resolved) == nullptr)
        return {};
    return resolved;
}

// The parts after the drive, with "." left out and ".." taking back the part before it, as Wine
// makes a path whole before it looks for the file.
std::vector<std::string> Parts(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 3;
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsPathSeparator(path[end]))
            ++end;
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

} // namespace

std::string EntryNamed(const std::string& folder, const std::string& name) {
    if (::access((folder + "/" + name).c_str(), F_OK) == 0)
        return name;
    std::string found;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
                found = entry->d_name;
                break;
            }
        }
        ::closedir(dir);
    }
    return found;
}

std::string WinePrefix() {
    if (const char* prefix = std::getenv("WINEPREFIX"))
        return prefix[0] == '/' ? std::string(prefix) : std::string();
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return {};
    return std::string(home) + "/.wine";
}

bool IsOwnPrefix(const std::string& prefix) {
    struct stat info {};
    return !prefix.empty() && ::stat(prefix.c_str(), &info) == 0 && info.st_uid == ::getuid();
}

bool IsDrivePath(std::string_view path) {
    return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && IsPathSeparator(path[2]);
}

std::string NativePath(const std::string& path) {
    if (!IsDrivePath(path))
        return path;
    std::string native = DriveFolder(path[0]);
    if (native.empty())
        return {};
    bool matching = true;
    for (const std::string& part : Parts(path)) {
        const std::string entry = matching ? EntryNamed(native, part) : std::string();
        matching = !entry.empty();
        native += (native == "/" ? "" : "/") + (matching ? entry : part);
    }
    return native;
}

} // namespace platform
