#include "user_dirs.h"

#include "input_file.h"
#include "settings.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace platform {

namespace {

// Desktops write the file with a line for each folder; anything larger is not theirs.
constexpr size_t kUserDirsBound = 64 * 1024;

std::string Home() {
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? home : "";
}

std::string FileText(const std::string& path) {
    InputFile file(path);
    if (!file.IsOpen() || file.Size() > static_cast<off_t>(kUserDirsBound))
        return {};
    std::string text(static_cast<size_t>(file.Size()), '\0');
    const ssize_t got = file.Read(text.data(), text.size());
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

std::string_view TrimmedLeft(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// The folder a line KEY="VALUE" gives, as xdg-user-dirs reads it: "$HOME" and what follows it,
// or an absolute path, told before the escapes are undone, so that "\$HOME" or "\/" names no
// folder; then a backslash takes the character after it as it is.
std::optional<std::string> LineFolder(std::string_view line, const std::string& key) {
    line = TrimmedLeft(line);
    if (line.substr(0, key.size()) != key)
        return std::nullopt;
    line = TrimmedLeft(line.substr(key.size()));
    if (line.empty() || line.front() != '=')
        return std::nullopt;
    line = TrimmedLeft(line.substr(1));
    if (line.empty() || line.front() != '"')
        return std::nullopt;
    line.remove_prefix(1);
    constexpr std::string_view kHome = "$HOME";
    if (line.substr(0, kHome.size()) != kHome && line.substr(0, 1) != "/")
        return std::nullopt;
    std::string value;
    bool closed = false;
    for (size_t i = 0; i < line.size() && !closed; ++i) {
        if (line[i] == '\\' && i + 1 < line.size())
            value += line[++i];
        else if (line[i] == '"')
            closed = true;
        else
            value += line[i];
    }
    if (!closed)
        return std::nullopt;
    if (value.substr(0, kHome.size()) == kHome &&
        (value.size() == kHome.size() || value[kHome.size()] == '/')) {
        const std::string home = Home();
        return home.empty() ? std::nullopt : std::optional(home + value.substr(kHome.size()));
    }
    if (value.empty() || value.front() != '/')
        return std::nullopt;
    return value;
}

// The last line that names the folder wins, as when the shell reads the file.
std::optional<std::string> UserDirsLine(const std::string& key) {
    const std::string text = FileText(ConfigFolder() + "/user-dirs.dirs");
    std::optional<std::string> folder;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        if (std::optional<std::string> named =
                LineFolder(std::string_view(text).substr(begin, end - begin), key))
            folder = named;
        begin = end + 1;
    }
    return folder;
}

} // namespace

std::string XdgBaseFolder(const char* variable, const std::string& defaultUnderHome) {
    const char* named = std::getenv(variable);
    if (named != nullptr && named[0] == '/')
        return named;
    const std::string home = Home();
    return home.empty() ? home : home + '/' + defaultUnderHome;
}

std::string UserDir(const std::string& name, const std::string& defaultUnderHome) {
    const std::string key = "XDG_" + name + "_DIR";
    if (const char* named = std::getenv(key.c_str()); named != nullptr && named[0] == '/')
        return named;
    if (std::optional<std::string> folder = UserDirsLine(key))
        return *folder;
    const std::string home = Home();
    return home.empty() ? "" : home + "/" + defaultUnderHome;
}

} // namespace platform
