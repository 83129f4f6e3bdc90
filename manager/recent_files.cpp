#include "recent_files.h"

#include "platform/files.h"
#include "platform/gui/ansi.h"
#include "platform/settings.h"
#include "shell.h"

#include <optional>
#include <vector>

namespace manager {

using namespace platform;
using platform::gui::FromAnsi;

namespace {

constexpr const char* kSection = "RecentFiles";
// What a missing key reads as.
constexpr const char* kNoFile = "NONE.";
constexpr int kCapacity = 4;
constexpr size_t kWholeUpTo = 40;
constexpr size_t kLongestTail = 35;
constexpr size_t kHeadLength = 3;

std::string Key(int n) {
    return std::to_string(n);
}

std::string Recent(int n) {
    return GetSetting(kAppKey, kSection, Key(n), "");
}

// The list as the settings hold it under the writers' lock, moved about in memory and written
// back in one save, so that another program never finds it half moved, nor loses an entry it
// writes meanwhile.
class RecentList {
  public:
    explicit RecentList(const SettingLookup& lookup) {
        for (int n = 1; n <= kCapacity; ++n)
            paths_[n] = lookup(Key(n)).value_or("");
    }
    const std::string& operator[](int n) const { return paths_[n]; }
    void Set(int n, const std::string& path) {
        paths_[n] = path;
        changes_.push_back({Key(n), path});
    }
    void Remove(int n) {
        paths_[n].clear();
        changes_.push_back({Key(n), std::nullopt});
    }
    const std::vector<SettingChange>& Changes() const { return changes_; }

  private:
    std::string paths_[kCapacity + 1]; // numbered from 1, as the keys are
    std::vector<SettingChange> changes_;
};

// Runs the change on the list as it stands under the lock; true when it changed the list.
template <class Change> bool ChangeRecentList(Change change) {
    bool changed = false;
    // A list that cannot be written stays as the settings hold it, and the menu shows that.
    static_cast<void>(ChangeSettingsFrom(kAppKey, kSection, [&](const SettingLookup& lookup) {
        RecentList list(lookup);
        change(list);
        changed = !list.Changes().empty();
        return list.Changes();
    }));
    return changed;
}

// The position of the text's last separator, or npos when it has none.
size_t LastSeparator(const std::string& text) {
    for (size_t i = text.size(); i-- > 0;)
        if (IsPathSeparator(text[i]))
            return i;
    return std::string::npos;
}

// The last folder and the file name, found from the end down to the fourth character. A path
// with fewer separators there gives its file name, or failing that its last characters.
std::string Tail(const std::string& path) {
    int found = 0;
    size_t last = std::string::npos;
    for (size_t i = path.size(); i-- > kHeadLength;) {
        if (!IsPathSeparator(path[i]))
            continue;
        last = i;
        if (++found == 2)
            return path.substr(i);
    }
    if (last != std::string::npos)
        return path.substr(last);
    return path.substr(path.size() - kLongestTail);
}

std::string ShortenedPath(const std::string& path) {
    if (path.size() <= kWholeUpTo)
        return path;
    std::string tail = Tail(path);
    if (tail.size() > kLongestTail) {
        const size_t cut = LastSeparator(tail);
        if (cut != std::string::npos)
            tail = tail.substr(cut);
    }
    return path.substr(0, kHeadLength) + "..." + tail;
}

// Moves the path to the top of the list; nothing changes when it is there already.
void PutFirst(RecentList& list, const std::string& path) {
    int listedAt = 0;
    for (int n = 1; n <= kCapacity && listedAt == 0; ++n)
        if (list[n] == path)
            listedAt = n;
    if (listedAt == 1)
        return;
    if (listedAt > 1) {
        int last = listedAt;
        for (int n = listedAt; n < kCapacity; ++n) {
            const std::string later = list[n + 1];
            if (later.empty())
                break;
            list.Set(n, later);
            last = n + 1;
        }
        list.Remove(last);
    }
    for (int n = kCapacity - 1; n >= 1; --n) {
        const std::string value = list[n];
        if (!value.empty())
            list.Set(n + 1, value);
    }
    list.Set(1, path);
}

// Takes entry k out; the later ones close up.
void Drop(RecentList& list, int k) {
    for (int j = k; j < kCapacity; ++j) {
        if (list[j].empty())
            break;
        const std::string next = list[j + 1];
        if (next.empty())
            list.Remove(j);
        else
            list.Set(j, next);
    }
    if (!list[kCapacity].empty())
        list.Remove(kCapacity);
}

} // namespace

QString RecentFileCaption(int number, const std::string& path) {
    return QString("&%1 ").arg(number) + LiteralMenuText(FromAnsi(ShortenedPath(path)));
}

// Only the keys "1" to "4" name entries; any other key in the section is left alone.
void LoadRecentFiles() {
    std::vector<std::string> paths;
    for (int n = 1; n <= kCapacity; ++n)
        paths.push_back(Recent(n));
    BoundShell()->ShowRecentFiles(paths);
}

void AddRecentFile(const std::string& path) {
    if (ChangeRecentList([&path](RecentList& list) { PutFirst(list, path); }))
        LoadRecentFiles();
}

void RecentFileClick(int k) {
    if (k == 0)
        return;
    // Dropping the entry and opening the file wait for their locks one bound in all.
    const LockStep step;
    const std::string path = GetSetting(kAppKey, kSection, Key(k), kNoFile);
    if (path == kNoFile || !FileExists(path)) {
        // Another Quilldesk may have moved the list since the path was read: only the entry
        // that still holds it is dropped.
        ChangeRecentList([&](RecentList& list) {
            if (path == kNoFile || list[k] == path)
                Drop(list, k);
        });
        LoadRecentFiles();
    }
    BoundShell()->RunCommand(path);
}

} // namespace manager
