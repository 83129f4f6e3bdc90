#pragma once

#include "descriptor.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// File attributes as the programs see them.
enum FileAttribute : int {
    vbNormal = 0,
    vbReadOnly = 1,
    vbDirectory = 16,
    vbArchive = 32,
};

bool FileExists(const std::string& path);   // a regular file (or a link to one)
bool FolderExists(const std::string& path); // a directory (or a link to one)

// Each returns 0 or a numbered error (platform/errors.h).
// A file whose ReadOnly attribute is set can be neither deleted nor overwritten: error 75.
[[nodiscard]] int Kill(const std::string& path);
// Whether a replacement is flushed to the disk: the new file before it takes the old one's place,
// and then the folder.
enum class Flush { ToDisk, Skip };

// What a replacing write does with a target that is a symbolic link. FollowOwn: a link the user
// made stays one, and the file it leads to is replaced, in that file's folder; another user's
// link, which anyone may plant in a folder open to all, is replaced itself and never written
// through. ReplaceName: no link is followed; the name itself gets the new file.
enum class Links { FollowOwn, ReplaceName };

// Copies with replacement through a new file in the target's folder and a rename, so a reader
// always finds either the old file or the whole new one. Flush::ToDisk flushes the new file
// before the rename and the folder after it, so that a power cut brings back one or the other
// too; Flush::Skip flushes neither. An old file keeps its mode; links are as links says.
// Only a regular file is copied; any other source is refused at once with error 53. Once the
// new file is in place, the leftovers of the same name beside it (RemoveLeftovers) go.
[[nodiscard]] int FileCopy(const std::string& source, const std::string& target,
                           Flush flush = Flush::ToDisk, Links links = Links::FollowOwn);
// The same from a source already open, read from its start whatever its offset: a file that was
// checked once is the one copied, whatever its name leads to by now.
[[nodiscard]] int FileCopy(const Descriptor& source, const std::string& target,
                           Flush flush = Flush::ToDisk, Links links = Links::FollowOwn);
// Gives target exactly these bytes the same way, following the user's own links.
[[nodiscard]] int WriteFileReplacing(const std::string& target, const std::string& bytes,
                                     Flush flush = Flush::ToDisk);
// One file of a change made as one: the target becomes a copy of the source or, when the source
// is empty, is deleted (when it is there). Links are as links says.
struct FileChange {
    std::string source;
    std::string target;
    // A source already open, read from its start in place of the path; its owner keeps it open.
    const Descriptor* sourceFile = nullptr;
    // The new file's permissions; 0 keeps the old file's (a new file gets the umask's).
    mode_t mode = 0;
    Links links = Links::FollowOwn;
    // The new file is left read-only, and replaces a read-only file in its place too.
    bool readOnly = false;
};
// Makes every change or none. Targets are refused as FileCopy and Kill refuse them, before
// anything is written; then each new file is written beside its target, and only once all are
// written do they take their targets' places, back to back, each by an exchange of names with
// its new file (a plain rename where the file system cannot exchange them). A failure on the way
// puts every old file back; when one cannot be put back, it stays beside its place, no file that
// holds data is removed, and the result is ErrNotTakenBack.
// The folder's lock must be held while the files take their places: with a lock folder it is
// taken here (FolderLock), and held only then, so that readers under it wait for the renames
// alone, never for the copies; when it is not had in time, nothing is changed: error 75.
// Just before the files take their places, a record of the change is written in the first
// target's folder, and it goes once they have all taken them or have all been put back: a step
// that next holds the lock finds a change that a kill cut off (TakeBackCutOffChange). Such a
// change is repaired here too, under the lock, before this one is made, and so, when ours is
// given, are the leftovers of the names it picks (RepairFolder); when that cannot be done,
// nothing is changed: error 75.
[[nodiscard]] int ChangeFiles(const std::vector<FileChange>& changes, Flush flush = Flush::ToDisk,
                              const std::string& lockFolder = {},
                              const std::function<bool(std::string_view name)>& ours = {});

// What a kill leaves in a folder of ours, which the step that next holds the folder's lock
// repairs. A change of several files that was cut off while they took their places is completed
// when they all had, and is otherwise taken back, so that every place holds its old file again;
// its leftovers then go. False when it could not be taken back: its record and its files then
// stay for the next step, and nothing else should change there.
[[nodiscard]] bool TakeBackCutOffChange(const std::string& folder);
// The name that a leftover of ours (NAME.~XXXXXX~, a new file or an old one beside its place)
// belongs to, or empty text for any other name.
std::string_view LeftoverOf(std::string_view name);
// The names in the folder that keep picks, in one read of the folder.
std::vector<std::string> NamesInFolder(const std::string& folder,
                                       const std::function<bool(std::string_view name)>& keep);
// Removes those of the named entries that are the user's leftovers of ours, unless their writer
// is still alive: it holds a lock on each new file it writes, for as long as it writes it and
// the file waits to take its place. Only after a cut-off change has been repaired, since an old
// file beside its place may hold the only copy of its data until then.
void RemoveLeftovers(const std::string& folder, const std::vector<std::string>& names);
// TakeBackCutOffChange, then RemoveLeftovers for every leftover of the names that ours picks.
[[nodiscard]] bool RepairFolder(const std::string& folder,
                                const std::function<bool(std::string_view name)>& ours);
// True when both are regular files with the same bytes.
bool SameContents(const std::string& a, const std::string& b);
// The same for a file already open, read from its start whatever its offset, against the entry b
// itself: a link there is never followed, and holds none of a's bytes (the swap replaces a link
// in the System folder itself, so what it leads to is never the library in place).
bool SameContents(const Descriptor& a, const std::string& b);
[[nodiscard]] int MkDir(const std::string& path);
// Makes the folder, and each missing folder above it, for its owner alone (mode 0700); a folder
// that is there already is left as it is. 0, or the numbered error of the first that failed.
[[nodiscard]] int MakeOwnFolder(const std::string& folder);
[[nodiscard]] int ChDir(const std::string& path);
// ReadOnly clears every write permission bit; anything else gives the owner write permission back.
// A symbolic link is not followed, and has no attributes of its own to set: error 75.
[[nodiscard]] int SetAttr(const std::string& path, int attributes);
// Regular files read as Archive (32), plus ReadOnly (1) when no write bit is set; folders as 16.
[[nodiscard]] int GetAttr(const std::string& path, int& attributes);

// An exclusive lock on a folder, taken on the folder itself so that no file is added for it, and
// held for as long as this lives, or whoever it is handed to: programs that lock the same folder
// take turns. A folder that cannot be opened is not locked, and the work done under it goes on
// as it would without.
// Anyone who may open the folder may take its lock and keep it, another user too, so the wait
// is bounded: when the lock is not had by then, WaitRanOut() says so and the work is not done.
// A wait that runs out leaves nothing behind: no thread, no descriptor.
class FolderLock {
  public:
    // Far longer than any turn of ours takes (a swap or a settings write), even on a busy disk.
    static constexpr int kWaitMs = 5000;

    // Waits at most what the step that takes it has left (LockStep), or kWaitMs outside a step.
    explicit FolderLock(const std::string& folder);
    FolderLock(FolderLock&&) = default;
    FolderLock& operator=(FolderLock&&) = default;

    bool WaitRanOut() const { return waitRanOut_; }
    // The open folder the lock is held on; not open when none is held.
    const Descriptor& Folder() const { return folder_; }

  private:
    Descriptor folder_;
    bool waitRanOut_ = false;
};

// One step's waits for locks: every FolderLock taken while it lives waits, all told, at most its
// bound, so that a step behind several held locks waits one bound, not one for each. Only the
// time spent waiting counts, never a question the person answers meanwhile. A step inside
// another has no more than the outer one has left, and what it waits counts for both.
class LockStep {
  public:
    explicit LockStep(int boundMs = FolderLock::kWaitMs);
    ~LockStep();
    LockStep(const LockStep&) = delete;
    LockStep& operator=(const LockStep&) = delete;

    // What the innermost step open has left to wait, or kWaitMs when none is open.
    static int LeftMs();
    // Counts a wait against every open step.
    static void Waited(int ms);

  private:
    int leftMs_;
    LockStep* outer_;
};

// The folder that holds the running executable, without a trailing separator; empty text when
// the system does not say.
const std::string& ProgramFolder();
// The file of that name in the program folder, or empty text when that folder is unknown, so
// that a path never falls back to the root folder.
std::string ProgramFile(const std::string& name);
// Tests stand in for an executable placed elsewhere, or for one whose folder is unknown (empty
// text); nothing goes back to the real folder.
void OverrideProgramFolder(const std::optional<std::string>& folder);

// The programs' own files. In a build folder, and in an install that keeps everything together,
// they stand beside the programs. In the installed layout PREFIX/bin holds only the commands, the
// helper programs stand in PREFIX/libexec/quillet and the data in PREFIX/share/quillet; the
// programs tell that layout by the helpers' folder. Empty text when the program folder is unknown.
bool IsInstalledLayout();
std::string HelperProgram(const std::string& name);
std::string DataFile(const std::string& name);

// Whether two paths name one file, however they are spelled ("/dir/a.dat", "/dir/./a.dat", a link
// to it): their places are compared with every link and "." or ".." resolved, that of a file yet
// to be made through its folder. Not by device and inode: a save puts a new file in the old one's
// place, so the inode a program read at the open names nothing once the file is saved again.
bool SameFile(const std::string& a, const std::string& b);

// True for both '\' and '/'.
inline bool IsPathSeparator(char c) {
    return c == '\\' || c == '/';
}
inline constexpr char kNativeSeparator = '/';

} // namespace platform
