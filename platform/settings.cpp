#include "settings.h"

#include "errors.h"
#include "files.h"
#include "ini.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string ConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg != '\0')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}

// Reads the whole of an open regular file of at most kSettingsFileBound bytes.
std::optional<std::string> ReadBounded(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kSettingsFileBound)
        return std::nullopt;
    // One byte more than the bound shows a file that grew since the fstat.
    std::string text(static_cast<size_t>(info.st_size) + 1, '\0');
    size_t done = 0;
    for (;;) {
        if (done == text.size()) {
            if (text.size() > kSettingsFileBound)
                return std::nullopt;
            text.resize(std::min<size_t>(text.size() * 2, kSettingsFileBound + 1));
        }
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got == 0)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        done += static_cast<size_t>(got);
    }
    text.resize(done);
    return text;
}

// The settings file's text; a missing file reads as empty. Nothing when the file is there but
// cannot be read whole: not a regular file (a pipe would block, a device never end), over the
// bound, or refused.
std::optional<std::string> ReadSettingsFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::string();
        return std::nullopt;
    }
    std::optional<std::string> text = ReadBounded(fd);
    ::close(fd);
    return text;
}

IniDocument LoadDocument(const std::string& app) {
    return IniDocument::Parse(ReadSettingsFile(SettingsFilePath(app)).value_or(std::string()));
}

bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// Changes one document and writes it back. A file that cannot be read is never replaced, since
// the new one would lose every other setting. The other program may read at any moment, so the
// file is replaced whole through a rename.
template <typename Change> int ChangeDocument(const std::string& app, Change change) {
    const std::string path = SettingsFilePath(app);
    const std::optional<std::string> text = ReadSettingsFile(path);
    if (!text)
        return ErrPathFileAccess;
    IniDocument document = IniDocument::Parse(*text);
    if (!change(document))
        return ErrNone;
    ::mkdir(ConfigFolder().c_str(), 0700);
    return WriteFileReplacing(path, document.Format());
}

} // namespace

std::string SettingsFilePath(const std::string& app) {
    return ConfigFolder() + "/" + app + ".ini";
}

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
    return LoadDocument(app).Get(section, key).value_or(defaultValue);
}

int SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                const std::string& value) {
    if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value) ||
        key.find('=') != std::string::npos || key.empty())
        return ErrPathFileAccess;
    return ChangeDocument(app, [&](IniDocument& document) {
        document.Set(section, key, value);
        return true;
    });
}

int DeleteSetting(const std::string& app, const std::string& section, const std::string& key) {
    return ChangeDocument(app,
                          [&](IniDocument& document) { return document.Remove(section, key); });
}

} // namespace platform
