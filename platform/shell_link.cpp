#include "shell_link.h"

#include "errors.h"
#include "files.h"
#include "upper_case.h"
#include "user_dirs.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>

namespace platform {

namespace {

// Quillet's icon is kept beside its programs.
constexpr const char* kIconFile = "quilldesk.png";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The folder an XDG variable names when it holds an absolute path, else the default under home.
std::string XdgFolder(const char* variable, const std::string& underHome) {
    const std::string named = Environment(variable);
    if (!named.empty() && named.front() == '/')
        return named;
    const std::string home = Environment("HOME");
    if (home.empty() || home.front() != '/')
        return {};
    return home + kNativeSeparator + underHome;
}

std::vector<std::string> PathSegments(const std::string& path) {
    std::vector<std::string> segments;
    std::string segment;
    for (char c : path) {
        if (!IsPathSeparator(c)) {
            segment += c;
            continue;
        }
        if (!segment.empty())
            segments.push_back(segment);
        segment.clear();
    }
    if (!segment.empty())
        segments.push_back(segment);
    return segments;
}

bool LeadsOutside(const std::string& segment) {
    return segment == "." || segment == "..";
}

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// A desktop entry holds UTF-8 text only; its escapes carry a tab or a line break, but no other
// control character and no NUL.
bool IsEntryText(const std::string& text) {
    for (char c : text)
        if (IsControl(c) && c != '\t' && c != '\n' && c != '\r')
            return false;
    return IsUtf8(text);
}

// The name is also the entry's file name: a leading dot would hide it, and it takes no control
// character at all.
bool IsShortcutName(const std::string& name) {
    if (name.empty() || name.front() == '.' || !IsUtf8(name))
        return false;
    for (char c : name)
        if (IsPathSeparator(c) || IsControl(c))
            return false;
    return true;
}

// A value of the desktop entry format, with its string escapes.
std::string EntryValue(const std::string& text) {
    std::string value;
    for (char c : text) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\r':
            value += "\\r";
            break;
        case '\t':
            value += "\\t";
            break;
        default:
            value += c;
        }
    }
    if (!value.empty() && value.front() == ' ')
        value.replace(0, 1, "\\s");
    return value;
}

std::string FolderPart(const std::string& path) {
    std::string::size_type cut = path.size();
    while (cut > 0 && !IsPathSeparator(path[cut - 1]))
        --cut;
    return cut > 1 ? path.substr(0, cut - 1) : path.substr(0, cut);
}

// Where a shortcut goes: the menu's programs folder or the desktop folder, and the folder that
// its groups name inside it; empty folders when it names none.
struct Place {
    std::string base;
    std::string folder;
    bool onDesktop = false;
};

Place ShortcutPlace(const std::string& folder) {
    std::vector<std::string> segments = PathSegments(folder);
    Place place;
    if (segments.size() >= 3 && segments[0] == ".." && segments[1] == ".." &&
        segments[2] == "Desktop") {
        place.onDesktop = true;
        place.base = UserDir("DESKTOP", "Desktop");
        segments.erase(segments.begin(), segments.begin() + 3);
    } else {
        place.base = XdgFolder("XDG_DATA_HOME", ".local/share");
        if (!place.base.empty())
            place.base += "/applications";
    }
    if (place.base.empty())
        return {};
    place.folder = place.base;
    for (const std::string& segment : segments) {
        if (LeadsOutside(segment))
            return {};
        place.folder += kNativeSeparator + segment;
    }
    return place;
}

// A writer makes a missing XDG base folder, and each missing folder above it, for its owner
// alone.
bool MakeBaseFolder(const std::string& folder) {
    for (std::string::size_type cut = folder.find('/', 1);; cut = folder.find('/', cut + 1)) {
        const std::string part = folder.substr(0, cut);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (cut == std::string::npos)
            return FolderExists(folder);
    }
}

// Desktops start an entry from the desktop folder only when it may be executed.
bool MakeExecutable(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    const mode_t mode = info.st_mode & 07777;
    return ::chmod(path.c_str(), mode | ((mode & 0444) >> 2)) == 0;
}

} // namespace

std::string ExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        // A lone percent sign would start a field code, inside quotes too.
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return EntryValue(quoted + '"');
}

std::int32_t fCreateShellLink(const std::string& folder, const std::string& name,
                              const std::string& target, const std::string& arguments,
                              const std::vector<std::string>& environment) {
    const Place place = ShortcutPlace(folder);
    if (place.folder.empty() || !IsShortcutName(name) || !IsEntryText(target) ||
        !IsEntryText(arguments))
        return 0;
    // Each setting is one quoted argument of env, the Desktop Entry format's safe form of
    // Wine's WINEPREFIX="...".
    std::string exec = environment.empty() ? "" : "env ";
    for (const std::string& setting : environment) {
        if (setting.find('=') == std::string::npos || !IsEntryText(setting))
            return 0;
        exec += ExecArgument(setting) + " ";
    }
    exec += ExecArgument(target) + " " + ExecArgument(arguments);
    // A fresh account has no menu folder yet; a group inside it must already exist.
    if (!FolderExists(place.folder) &&
        !(place.folder == place.base && !place.onDesktop && MakeBaseFolder(place.base)))
        return 0;
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=" +
                              EntryValue(name) + "\nExec=" + exec + "\nIcon=" +
                              EntryValue(FolderPart(target) + kNativeSeparator + kIconFile) +
                              "\nTerminal=false\n";
    const std::string path = place.folder + kNativeSeparator + name + ".desktop";
    if (WriteFileReplacing(path, entry) != ErrNone)
        return 0;
    return !place.onDesktop || MakeExecutable(path) ? 1 : 0;
}

} // namespace platform
