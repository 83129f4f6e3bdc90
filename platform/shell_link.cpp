#include "shell_link.h"

#include "errors.h"
#include "files.h"
#include "upper_case.h"
#include "user_dirs.h"

#include <vector>

#include <sys/stat.h>

namespace platform {

namespace {

// Quillet's icon is kept with its data (DataFile).
constexpr const char* kIconFile = "quilldesk.png";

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
        place.base = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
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
        !(place.folder == place.base && !place.onDesktop && MakeOwnFolder(place.base) == ErrNone))
        return 0;
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=" +
                              EntryValue(name) + "\nExec=" + exec + "\nIcon=" +
                              EntryValue(DataFile(kIconFile)) + "\nTerminal=false\n";
    const std::string path = place.folder + kNativeSeparator + name + ".desktop";
    if (WriteFileReplacing(path, entry) != ErrNone)
        return 0;
    return !place.onDesktop || MakeExecutable(path) ? 1 : 0;
}

} // namespace platform
