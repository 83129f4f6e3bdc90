#include "settings.h"

#include "descriptor.h"
#include "errors.h"
#include "files.h"
#include "ini.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Reads the open file whole into text. False when it is no regular file within the bound (a pipe
// would block, a device never end) or a read fails.
bool ReadWhole(int fd, std::string& text) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kSettingsFileBound)
        return false;
    // Room for a byte past its size: the read that meets its end needs no larger buffer.
    text.resize(static_cast<size_t>(info.st_size) + 1);
    size_t total = 0;
    for (;;) {
        if (total == text.size())
            text.resize(std::min<size_t>(text.size() * 2, kSettingsFileBound + 1));
        const ssize_t got = ::read(fd, text.data() + total, text.size() - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
        if (total > static_cast<size_t>(kSettingsFileBound))
            return false; // it grew since the fstat
    }
    text.resize(total);
    return true;
}

// Reads the settings file whole; a missing file is empty text. False when the file is there but
// cannot be read whole.
bool ReadSettingsFile(const std::string& path, std::string& text) {
    text.clear();
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen())
        return errno == ENOENT || errno == ENOTDIR;
    return ReadWhole(file.Get(), text);
}

} // namespace

std::string ConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg != '\0')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}

std::string SettingsFilePath(const std::string& app) {
    return ConfigFolder() + "/" + app + ".ini";
}

SettingsRead::SettingsRead(const std::string& app) {
    if (!ReadSettingsFile(SettingsFilePath(app), text_)) {
        text_.clear();
        error_ = ErrPathFileAccess;
    }
}

std::optional<std::string> SettingsRead::Find(std::string_view section,
                                              std::string_view key) const {
    IniFinder finder(section, key);
    finder.Feed(text_);
    return std::move(finder).Value();
}

int ReadSetting(const std::string& app, const std::string& section, const std::string& key,
                std::optional<std::string>& value) {
    const SettingsRead settings(app);
    value = settings.Find(section, key);
    return settings.Error();
}

std::optional<std::string> FindSetting(const std::string& app, const std::string& section,
                                       const std::string& key) {
    std::optional<std::string> value;
    static_cast<void>(ReadSetting(app, section, key, value)); // a failed read is no setting here
    return value;
}

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
    return FindSetting(app, section, key).value_or(defaultValue);
}

int SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                const std::string& value) {
    return ChangeSettings(app, section, {{key, value}});
}

int DeleteSetting(const std::string& app, const std::string& section, const std::string& key) {
    return ChangeSettings(app, section, {{key, std::nullopt}});
}

int ChangeSettings(const std::string& app, const std::string& section,
                   const std::vector<SettingChange>& changes) {
    return ChangeSettingsFrom(app, section, [&changes](const SettingLookup&) { return changes; });
}

// A file that cannot be read is never replaced, since the new one would lose every other setting.
// The other program may read at any moment, so the file is replaced whole through a rename.
int ChangeSettingsFrom(
    const std::string& app, const std::string& section,
    const std::function<std::vector<SettingChange>(const SettingLookup& lookup)>& work) {
    const std::string folder = ConfigFolder();
    ::mkdir(folder.c_str(), 0700);
    // Two writers would each read the file, make their own change and lose the other's: the
    // whole read-change-write is one step under the folder's lock. Readers take none.
    const FolderLock lock(folder);
    if (lock.WaitRanOut())
        return ErrPathFileAccess;
    const std::string path = SettingsFilePath(app);
    std::string text;
    if (!ReadSettingsFile(path, text))
        return ErrPathFileAccess;
    IniDocument document = IniDocument::Parse(std::move(text));
    const std::vector<SettingChange> changes =
        work([&](const std::string& key) { return document.Get(section, key); });
    for (const SettingChange& change : changes)
        if (change.value && !IniDocument::CanStore(section, change.key, *change.value))
            return ErrPathFileAccess;
    bool changed = false;
    for (const SettingChange& change : changes) {
        if (change.value) {
            document.Set(section, change.key, *change.value);
            changed = true;
        } else if (document.Remove(section, change.key)) {
            changed = true;
        }
    }
    if (!changed)
        return ErrNone;
    return WriteFileReplacing(path, document.Format());
}

} // namespace platform
