#include "windows_path.h"

#include "platform/files.h"
#include "platform/upper_case.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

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

// Where a drive path's letter stands: at 0 in "C:\...", at 4 in Wine's Win32 forms "\\.\C:\..."
// and "\\?\C:\...". Wine makes the first two whole; the last it takes as written.
struct DriveForm {
    size_t letter = 0;
    bool asWritten = false;
};
std::optional<DriveForm> DriveFormOf(std::string_view path) {
    if (IsDrivePath(path))
        return DriveForm{};
    if (path.size() < 4 || path[0] != '\\' || path[1] != '\\' || path[3] != '\\')
        return std::nullopt;
    const std::string_view drive = path.substr(4);
    if (path[2] == '.' && IsDrivePath(drive))
        return DriveForm{4, false};
    if (path[2] == '?' && IsDrivePath(drive) && drive[2] == '\\')
        return DriveForm{4, true};
    return std::nullopt;
}

// The parts after the drive. folder: a separator ends the path, so its last part must be a folder.
struct Parts {
    std::vector<std::string> names;
    bool folder = false;
};

// As Wine makes a path whole before it looks for the file: both separators count and a doubled
// one as one, "." is left out and ".." takes back the part before it, a part followed by a
// separator loses one trailing dot, and the path loses its trailing dots and blanks.
Parts WholeParts(std::string_view rest) {
    Parts parts;
    for (size_t start = 0; start < rest.size();) {
        size_t end = start;
        while (end < rest.size() && !IsPathSeparator(rest[end]))
            ++end;
        std::string part(rest.substr(start, end - start));
        const bool separated = end < rest.size();
        if (part == "..") {
            if (!parts.names.empty())
                parts.names.pop_back();
            parts.folder = separated;
        } else if (part == ".") {
            parts.folder = separated;
        } else if (!part.empty()) {
            if (separated && part.back() == '.')
                part.pop_back();
            parts.names.push_back(part);
            parts.folder = separated;
        }
        start = end + 1;
    }
    if (!parts.folder && !parts.names.empty()) {
        std::string& last = parts.names.back();
        last.erase(last.find_last_not_of(". ") + 1);
        if (last.empty()) {
            parts.names.pop_back();
            parts.folder = true;
        }
    }
    return parts;
}

// The "\\?\" form's parts as written, separated by '\' alone.
Parts WrittenParts(std::string_view rest) {
    Parts parts;
    for (size_t start = 0; start < rest.size();) {
        const size_t end = std::min(rest.find('\\', start), rest.size());
        parts.names.emplace_back(rest.substr(start, end - start));
        parts.folder = end < rest.size();
        start = end + 1;
    }
    return parts;
}

// The spellings a part's text may have among the prefix's UTF-8 names, the likelier first: its
// own bytes when they are UTF-8 (as a terminal or a desktop entry gives them), then its letters as
// Windows-1252, the old platform's code page, reads them. ASCII is the same in both.
std::vector<std::string> Readings(const std::string& part) {
    const std::string windows1252 = Utf8OfWindows1252(part);
    if (windows1252 == part)
        return {part};
    if (IsUtf8(part))
        return {part, windows1252};
    return {windows1252};
}

// A part before the last may name a link that leads nowhere, which Wine passes as it passes a
// missing last part; a file is no folder.
bool IsFileNotFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Wine finds no file for a part that the whole path cannot hold: an empty one, "." or "..", which
// only a written form or a dot taken from "..." leaves, or one with a '/'.
bool WineRefusesPart(const std::string& part) {
    return part.empty() || part == "." || part == ".." ||
           part.find(kNativeSeparator) != std::string::npos;
}

} // namespace

std::string EntryNamed(const std::string& folder, const std::string& name) {
    // The name as spelled, the usual case, is found without opening the folder.
    struct stat info {};
    if (!folder.empty() && ::lstat((folder + '/' + name).c_str(), &info) == 0)
        return name;
    const Descriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return opened.IsOpen() ? EntryNamedAt(opened, name) : std::string();
}

std::string EntryNamedAt(const Descriptor& folder, const std::string& name) {
    struct stat info {};
    if (::fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return name;
    std::string found;
    Descriptor listing(::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.IsOpen())
        return found;
    if (DIR* dir = ::fdopendir(listing.Get())) {
        listing.Release();
        while (const dirent* entry = ::readdir(dir)) {
            if (SameUpperCase(entry->d_name, name)) {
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

std::string NativePath(const std::string& path) {
    const std::optional<DriveForm> form = DriveFormOf(path);
    if (!form)
        return path;
    std::string native = DriveFolder(path[form->letter]);
    if (native.empty())
        return {};
    const std::string_view rest = std::string_view(path).substr(form->letter + 2);
    const Parts parts = form->asWritten ? WrittenParts(rest.substr(1)) : WholeParts(rest);
    for (size_t k = 0; k < parts.names.size(); ++k) {
        const std::string& part = parts.names[k];
        if (WineRefusesPart(part))
            return {};
        const std::vector<std::string> readings = Readings(part);
        std::string entry;
        for (size_t r = 0; r < readings.size() && entry.empty(); ++r)
            entry = EntryNamed(native, readings[r]);
        const bool last = k + 1 == parts.names.size();
        if (entry.empty() && !last)
            return {};
        native += (native == "/" ? "" : "/") + (entry.empty() ? readings.front() : entry);
        if (!last && IsFileNotFolder(native))
            return {};
    }
    if (parts.folder || parts.names.empty())
        native += native.back() == '/' ? "" : "/";
    return native;
}

} // namespace platform
