#include "settings.h"

#include "descriptor.h"
#include "errors.h"
#include "files.h"
#include "ini.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Reads the open file block by block, handing each run of whole lines to take. False when the file
// is no regular file within the bound (a pipe would block, a device never end) or a read fails.
template <typename Take> bool ReadLines(int fd, Take take) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kSettingsFileBound)
        return false;
    // A small buffer read again and again costs less than a large one touched once.
    char block[16 * 1024];
    std::string partial; // a line that runs on past the block
    size_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        total += static_cast<size_t>(got);
        if (total > kSettingsFileBound)
            return false; // it grew since the fstat
        const std::string_view bytes(block, static_cast<size_t>(got));
        if (got == 0) {
            take(std::string_view(partial));
            return true;
        }
        // A line begun in an earlier block is completed; the whole lines after it are read in
        // place.
        std::string_view lines = bytes;
        if (!partial.empty()) {
            const size_t lineEnd = bytes.find('\n');
            if (lineEnd == std::string_view::npos) {
                partial.append(bytes);
                continue;
            }
            partial.append(bytes.substr(0, lineEnd + 1));
            take(std::string_view(partial));
            partial.clear();
            lines.remove_prefix(lineEnd + 1);
        }
        const size_t lastLine = lines.rfind('\n');
        const size_t whole = lastLine == std::string_view::npos ? 0 : lastLine + 1;
        take(lines.substr(0, whole));
        partial.assign(lines.substr(whole));
    }
}

// Reads the settings file, handing its lines to take; a missing file has none. False when the
// file is there but cannot be read whole.
template <typename Take> bool ReadSettingsFile(const std::string& path, Take take) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen())
        return errno == ENOENT || errno == ENOTDIR;
    return ReadLines(file.Get(), take);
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

int ReadSetting(const std::string& app, const std::string& section, const std::string& key,
                std::optional<std::string>& value) {
    value.reset();
    IniFinder finder(section, key);
    if (!ReadSettingsFile(SettingsFilePath(app),
                          [&](std::string_view lines) { finder.Feed(lines); }))
        return ErrPathFileAccess;
    value = finder.Value();
    return ErrNone;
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
    if (!ReadSettingsFile(path, [&](std::string_view lines) { text.append(lines); }))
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
