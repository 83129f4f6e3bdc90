#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The per-user settings store: application / section / key with text values, kept as
// APP.ini in the user's configuration folder. A value comes back exactly as it was written.
std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue);
// The value, or nothing when the key is missing: a value may hold any byte, so no default text
// can stand for a missing key.
std::optional<std::string> FindSetting(const std::string& app, const std::string& section,
                                       const std::string& key);
// The same, with "no setting" told from "could not read": a settings file that is there but
// cannot be read whole is error 75, and value is then nothing.
[[nodiscard]] int ReadSetting(const std::string& app, const std::string& section,
                              const std::string& key, std::optional<std::string>& value);
// The settings file as one read found it, for a step that asks several of its keys: Quillstart's
// run reads it once for the default configuration and the System folder, and finds each key in
// what was read. A file that is there but cannot be read whole holds no key: Error() is then 75.
class SettingsRead {
  public:
    explicit SettingsRead(const std::string& app);
    [[nodiscard]] int Error() const { return error_; }
    // The value, or nothing when the key is missing (or the file could not be read).
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  private:
    std::string text_;
    int error_ = 0;
};

// Returns 0 or a numbered error. A key or value that would not read back unchanged cannot be
// stored (a line break, a key with an '=' or with blanks at its ends, or one that would begin a
// comment or a section header): error 75.
// A settings file that is there but cannot be read is never replaced: error 75. So is one whose
// folder's lock stays held past the lock's bound (platform/files.h, FolderLock).
[[nodiscard]] int SaveSetting(const std::string& app, const std::string& section,
                              const std::string& key, const std::string& value);
[[nodiscard]] int DeleteSetting(const std::string& app, const std::string& section,
                                const std::string& key);

// One change to a key: the value to store, or none to delete the key.
struct SettingChange {
    std::string key;
    std::optional<std::string> value;
};
// Makes the changes to keys of one section in their order, in one replace of the file, so a
// reader finds all of them or none. A value SaveSetting would refuse refuses them all: error 75.
[[nodiscard]] int ChangeSettings(const std::string& app, const std::string& section,
                                 const std::vector<SettingChange>& changes);
// A key of the section being changed, as the file holds it under the writers' lock; nothing when
// the key is missing.
using SettingLookup = std::function<std::optional<std::string>(const std::string& key)>;
// Works out the changes from the section as it stands under the writers' lock, and makes them as
// ChangeSettings does: a change built on what was read then loses nothing that another writer
// made meanwhile.
[[nodiscard]] int ChangeSettingsFrom(
    const std::string& app, const std::string& section,
    const std::function<std::vector<SettingChange>(const SettingLookup& lookup)>& work);

// The user's configuration folder: $XDG_CONFIG_HOME, or ~/.config when it is unset.
std::string ConfigFolder();
// APP.ini in the user's configuration folder.
std::string SettingsFilePath(const std::string& app);

// A settings file larger than this, or one that is not a regular file, reads as missing.
inline constexpr long kSettingsFileBound = 1024 * 1024;

// The application key that both programs use.
inline constexpr const char* kAppKey = "QIL";

} // namespace platform
