#include "files.h"

#include "errors.h"
#include "input_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

std::optional<std::string>& ProgramFolderOverride() {
    static std::optional<std::string> folder;
    return folder;
}

bool StatPath(const std::string& path, struct stat& info) {
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// The entry itself: a symbolic link is not followed.
bool LstatPath(const std::string& path, struct stat& info) {
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

bool IsReadOnly(const struct stat& info) {
    return S_ISREG(info.st_mode) && (info.st_mode & kWriteBits) == 0;
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat info {};
    return StatPath(path, info) && IsReadOnly(info);
}

std::string FolderOf(const std::string& path) {
    const auto cut = path.find_last_of('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

// A target can be replaced when its folder exists and it is neither a folder nor read-only. A
// link that was not followed is a name to replace, whatever it leads to.
int CheckReplaceable(const std::string& target) {
    if (target.empty() || !FolderExists(FolderOf(target)))
        return ErrPathNotFound;
    struct stat info {};
    if (LstatPath(target, info) && (IsReadOnly(info) || S_ISDIR(info.st_mode)))
        return ErrPathFileAccess;
    return ErrNone;
}

// A link the user made leads to the file to replace; another user's, which anyone may plant in a
// folder open to all, is never followed.
bool FollowsLink(const std::string& path, Links links) {
    struct stat info {};
    return links == Links::FollowOwn && LstatPath(path, info) && S_ISLNK(info.st_mode) &&
           info.st_uid == ::getuid();
}

// Follows the symbolic links on the path's last part that are to be followed, so that the file
// replaced is the one they lead to (which need not exist yet). A loop of links gives error 76.
int ResolveLinks(const std::string& path, Links links, std::string& resolved) {
    constexpr int kMaxLinks = 40; // as the kernel allows
    resolved = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        if (!FollowsLink(resolved, links))
            return ErrNone;
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(resolved.c_str(), buffer, sizeof buffer);
        if (length <= 0 || length == static_cast<ssize_t>(sizeof buffer))
            return ErrNone;
        const std::string link(buffer, static_cast<size_t>(length));
        resolved = link.front() == '/' ? link : FolderOf(resolved) + '/' + link;
    }
    return ErrorFromErrno(ELOOP);
}

// The place a replacing write goes to: the file itself, or the one its link leads to, when
// it can be replaced.
int ReplaceablePlace(const std::string& target, Links links, std::string& path) {
    if (const int error = ResolveLinks(target, links, path); error != ErrNone)
        return error;
    return CheckReplaceable(path);
}

// Creates a new file beside path under a name no other file has, the way mkstemp does: random
// letters, and a new draw whenever the name is taken. Its mode is the one given less the umask.
Descriptor CreateUniqueFile(const std::string& path, std::string& tempPath, mode_t mode = 0666) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr int kTries = 100;
    for (int tries = 0; tries < kTries; ++tries) {
        unsigned char draw[6];
        if (::getrandom(draw, sizeof draw, 0) != static_cast<ssize_t>(sizeof draw))
            return {};
        tempPath = path + ".~";
        for (unsigned char byte : draw)
            tempPath += kLetters[byte % (sizeof kLetters - 1)];
        tempPath += '~';
        Descriptor file(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (!file.IsOpen() && errno != EEXIST)
            return file;
        if (!file.IsOpen())
            continue;
        // Held for as long as the file is open here, so that a step repairing the folder knows
        // it for a live writer's (RemoveLeftovers). One that took it for a dead one's in the
        // moment before has removed it: a new name is drawn.
        struct stat info {};
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(file.Get(), &info) == 0 &&
            info.st_nlink > 0)
            return file;
    }
    errno = EEXIST;
    return {};
}

int WriteAll(int fd, std::string_view bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return ErrorFromErrno(errno);
        done += static_cast<size_t>(put);
    }
    return ErrNone;
}

// Copies one open file, from its start, into another, leaving the source's offset as it was. The
// kernel copies within the file system, without the bytes passing through the program; elsewhere
// they go through a buffer.
int CopyAll(int in, int out) {
    off_t offset = 0;
    for (;;) {
        const ssize_t put = ::copy_file_range(in, &offset, out, nullptr, 1 << 30, 0);
        if (put == 0)
            return ErrNone;
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 &&
            (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            break;
        if (put < 0)
            return ErrorFromErrno(errno);
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::pread(in, buffer, sizeof buffer, offset);
        if (got == 0)
            return ErrNone;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return ErrorFromErrno(errno);
        if (const int error = WriteAll(out, std::string_view(buffer, static_cast<size_t>(got)));
            error != ErrNone)
            return error;
        offset += got;
    }
}

// Puts the new file in the old one's place in one step, so a reader finds one or the other. An
// existing file swaps names with the new one and is then removed: on ext4 a rename over it costs
// several times as much, since it starts writing the new file out first. A file system that
// cannot swap names gets the plain rename.
int PutInPlace(const std::string& tempPath, const std::string& path, bool replacing) {
    if (replacing &&
        ::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(tempPath.c_str());
        return ErrNone;
    }
    if (::rename(tempPath.c_str(), path.c_str()) != 0)
        return ErrorFromErrno(errno);
    return ErrNone;
}

// Makes the folder's names as they now stand last through a power cut. The new file is already
// whole and in place, so a folder that cannot be opened or flushed costs only that: as SQLite
// does, the replacement still counts as done.
void FlushFolder(const std::string& folder) {
    const Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.IsOpen())
        ::fsync(opened.Get());
}

// Writes a new file beside the place, under a name no other file has, which fill(fd) fills. The
// mode given, else an old file's, is the new file's exactly, which the umask would have narrowed;
// it is the file's from its creation on, so nobody opens it under a wider one. A link replaced
// itself hands on no mode. A read-only file has no write bit. A new file that could not be
// written whole is removed again. Once it is written, hold keeps it open, and so keeps the lock
// that tells it for a live writer's.
template <class Fill>
int WriteBeside(const std::string& path, Fill fill, Flush flush, std::string& tempPath,
                Descriptor& hold, mode_t mode = 0, bool readOnly = false) {
    struct stat oldInfo {};
    if (mode == 0 && LstatPath(path, oldInfo) && !S_ISLNK(oldInfo.st_mode))
        mode = oldInfo.st_mode & 0777;
    if (readOnly)
        mode &= ~kWriteBits;
    Descriptor out = CreateUniqueFile(path, tempPath, mode != 0 ? mode : readOnly ? 0444 : 0666);
    if (!out.IsOpen()) {
        tempPath.clear();
        return ErrorFromErrno(errno);
    }
    hold.Reset(::fcntl(out.Get(), F_DUPFD_CLOEXEC, 0));
    int error = !hold.IsOpen()                                ? ErrorFromErrno(errno)
                : mode != 0 && ::fchmod(out.Get(), mode) != 0 ? ErrorFromErrno(errno)
                                                              : fill(out.Get());
    if (error == ErrNone && flush == Flush::ToDisk && ::fsync(out.Get()) != 0)
        error = ErrorFromErrno(errno);
    if (out.Close() != 0 && error == ErrNone)
        error = ErrorFromErrno(errno);
    if (error != ErrNone) {
        ::unlink(tempPath.c_str());
        tempPath.clear();
        hold.Reset();
    }
    return error;
}

// Replaces the file at a place ReplaceablePlace gave through a new file, which fill(fd) writes,
// and a rename. A write cut off before left its new file beside the place, or the old one after
// the rename: neither is needed any more once this one is in place, so they go too.
template <class Fill> int ReplaceWith(const std::string& path, Fill fill, Flush flush) {
    struct stat oldInfo {};
    const bool replacing = LstatPath(path, oldInfo);
    std::string tempPath;
    Descriptor hold;
    int error = WriteBeside(path, fill, flush, tempPath, hold);
    if (error != ErrNone)
        return error;
    error = PutInPlace(tempPath, path, replacing);
    if (error != ErrNone) {
        ::unlink(tempPath.c_str());
        return error;
    }
    if (flush == Flush::ToDisk)
        FlushFolder(FolderOf(path));
    const std::string folder = FolderOf(path);
    const std::string name = path.substr(path.find_last_of('/') + 1);
    RemoveLeftovers(folder, NamesInFolder(folder, [&name](std::string_view entry) {
                        return LeftoverOf(entry) == name;
                    }));
    return error;
}

// Opens the source of a copy. Only regular files are copied: a pipe would block the open or the
// read, and a device might never end. The second check, after the open, covers a source changed
// meanwhile.
int OpenSource(const std::string& source, Descriptor& in) {
    struct stat sourceStat {};
    if (!StatPath(source, sourceStat))
        return source.empty() || errno == ENOENT ? ErrFileNotFound : ErrorFromErrno(errno);
    if (!S_ISREG(sourceStat.st_mode))
        return ErrFileNotFound;
    in.Reset(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!in.IsOpen())
        return errno == ENOENT ? ErrFileNotFound : ErrorFromErrno(errno);
    struct stat sourceInfo {};
    if (::fstat(in.Get(), &sourceInfo) == 0 && S_ISREG(sourceInfo.st_mode))
        return ErrNone;
    in.Reset();
    return ErrFileNotFound;
}

// A source opened elsewhere is copied only when it is a regular file, as OpenSource asks.
bool IsOpenRegularFile(const Descriptor& file) {
    struct stat info {};
    return file.IsOpen() && ::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode);
}

// Copies the change's source into a new file beside a place ReplaceablePlace gave.
int CopyBeside(const FileChange& change, const std::string& path, Flush flush,
               std::string& tempPath, Descriptor& hold) {
    Descriptor opened;
    if (change.sourceFile == nullptr) {
        if (const int error = OpenSource(change.source, opened); error != ErrNone)
            return error;
    } else if (!IsOpenRegularFile(*change.sourceFile)) {
        return ErrFileNotFound;
    }
    const Descriptor& in = change.sourceFile != nullptr ? *change.sourceFile : opened;
    return WriteBeside(
        path, [&in](int out) { return CopyAll(in.Get(), out); }, flush, tempPath, hold, change.mode,
        change.readOnly);
}

// A change without a source deletes its target.
bool Deletes(const FileChange& change) {
    return change.source.empty() && change.sourceFile == nullptr;
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat info {};
    return StatPath(path, info) && S_ISREG(info.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat info {};
    return StatPath(path, info) && S_ISDIR(info.st_mode);
}

int Kill(const std::string& path) {
    struct stat info {};
    if (!StatPath(path, info))
        return ErrFileNotFound;
    if (!S_ISREG(info.st_mode) || IsReadOnlyFile(path))
        return ErrPathFileAccess;
    if (::unlink(path.c_str()) != 0)
        return errno == ENOENT ? ErrFileNotFound : ErrorFromErrno(errno);
    return ErrNone;
}

int FileCopy(const std::string& source, const std::string& target, Flush flush, Links links) {
    if (source.empty())
        return ErrFileNotFound;
    // The target is checked first: the access-error rule retries a refused copy.
    std::string path;
    if (const int error = ReplaceablePlace(target, links, path); error != ErrNone)
        return error;
    Descriptor in;
    if (const int error = OpenSource(source, in); error != ErrNone)
        return error;
    return ReplaceWith(
        path, [&in](int out) { return CopyAll(in.Get(), out); }, flush);
}

int FileCopy(const Descriptor& source, const std::string& target, Flush flush, Links links) {
    std::string path;
    if (const int error = ReplaceablePlace(target, links, path); error != ErrNone)
        return error;
    if (!IsOpenRegularFile(source))
        return ErrFileNotFound;
    return ReplaceWith(
        path, [&source](int out) { return CopyAll(source.Get(), out); }, flush);
}

int WriteFileReplacing(const std::string& target, const std::string& bytes, Flush flush) {
    std::string path;
    if (const int error = ReplaceablePlace(target, Links::FollowOwn, path); error != ErrNone)
        return error;
    return ReplaceWith(
        path, [&bytes](int out) { return WriteAll(out, bytes); }, flush);
}

namespace {

// The record of a change of several files, kept in the folder of its first place while they take
// their places: what the step that next holds that folder's lock needs to take back a change that
// was cut off. It names each place, the new file beside it, the name an old file goes to when it
// leaves its place, and the files' inode numbers, by which a place tells whether it was changed.
constexpr const char* kChangeRecord = "Quillet.~change~";
constexpr std::string_view kRecordHeader = "Quillet change 1\n";
constexpr std::string_view kRecordEnd = "end\n";
constexpr size_t kRecordBound = 64 * 1024;

// One change of ChangeFiles on its way: the place it changes, the new file written beside it,
// and where the old file waits once it has left its place, until every change is made.
struct PendingChange {
    std::string path;
    // After an exchange of names, the old file waits here.
    std::string newFile;
    // A name of ours beside the place, where an old file goes when it is deleted, or when the
    // file system cannot exchange names.
    std::string aside;
    // The new file's open descriptor, which tells any step repairing the folder that its writer
    // is alive.
    Descriptor hold;
    ino_t newInode = 0;
    ino_t oldInode = 0;
    bool existed = false;
    enum { NotYet, Created, Exchanged, MovedAside, Replaced } done = NotYet;
    // The old file could not be put back: it waits beside its place, named in the record.
    bool oldKept = false;
};

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return LstatPath(path, info) ? info.st_ino : 0;
}

// Gives the place its new file, or none. The old file stays beside it, under the new file's
// name after an exchange of names, or under the aside name where the file system cannot exchange
// them or the place is to be emptied.
int MakeChange(PendingChange& change) {
    if (change.newFile.empty()) {
        if (!change.existed)
            return ErrNone;
        if (::rename(change.path.c_str(), change.aside.c_str()) != 0)
            return ErrorFromErrno(errno);
        change.done = PendingChange::MovedAside;
        return ErrNone;
    }
    if (!change.existed) {
        if (::rename(change.newFile.c_str(), change.path.c_str()) != 0)
            return ErrorFromErrno(errno);
        change.done = PendingChange::Created;
        return ErrNone;
    }
    if (::renameat2(AT_FDCWD, change.newFile.c_str(), AT_FDCWD, change.path.c_str(),
                    RENAME_EXCHANGE) == 0) {
        change.done = PendingChange::Exchanged;
        return ErrNone;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return ErrorFromErrno(errno);
    if (::rename(change.path.c_str(), change.aside.c_str()) != 0)
        return ErrorFromErrno(errno);
    change.done = PendingChange::MovedAside;
    if (::rename(change.newFile.c_str(), change.path.c_str()) != 0)
        return ErrorFromErrno(errno);
    change.done = PendingChange::Replaced;
    return ErrNone;
}

// Puts the old file back in its place. False when it cannot: the old file then stays where it
// waits, beside its place.
bool TakeBack(PendingChange& change) {
    bool back = true;
    switch (change.done) {
    case PendingChange::Created:
        back = ::unlink(change.path.c_str()) == 0;
        break;
    case PendingChange::Exchanged:
        back = ::renameat2(AT_FDCWD, change.newFile.c_str(), AT_FDCWD, change.path.c_str(),
                           RENAME_EXCHANGE) == 0;
        break;
    case PendingChange::MovedAside:
    case PendingChange::Replaced:
        back = ::rename(change.aside.c_str(), change.path.c_str()) == 0;
        break;
    case PendingChange::NotYet:
        break;
    }
    if (!back)
        change.oldKept = true;
    return back;
}

// The files beside the places that are left over: the old files after the changes, the new ones
// after they were taken back, and the aside names not taken.
void RemoveLeftOvers(const std::vector<PendingChange>& changes) {
    for (const PendingChange& change : changes)
        for (const std::string* file : {&change.newFile, &change.aside})
            if (!file->empty())
                ::unlink(file->c_str());
}

// The place of a change and whether there is a file in it, refused as FileCopy and Kill refuse
// their targets; a read-only file is replaced when the new one is to be read-only too.
int CheckChange(const FileChange& change, PendingChange& pending) {
    struct stat info {};
    if (Deletes(change)) {
        pending.path = change.target;
        pending.existed = StatPath(pending.path, info);
        return pending.existed && (!S_ISREG(info.st_mode) || IsReadOnlyFile(pending.path))
                   ? ErrPathFileAccess
                   : ErrNone;
    }
    if (const int error = ResolveLinks(change.target, change.links, pending.path); error != ErrNone)
        return error;
    if (const int error = CheckReplaceable(pending.path);
        error != ErrNone && !(change.readOnly && error == ErrPathFileAccess &&
                              LstatPath(pending.path, info) && !S_ISDIR(info.st_mode)))
        return error;
    pending.existed = LstatPath(pending.path, info);
    return ErrNone;
}

void AppendField(std::string& record, const std::string& field) {
    record += field;
    record += '\0';
}

// Names the aside places and writes the record of the change, just before its files take their
// places: every place is looked at again, as another step may have changed it since the new
// files were written.
int WriteChangeRecord(const std::string& folder, std::vector<PendingChange>& pending, Flush flush) {
    std::string record(kRecordHeader);
    for (PendingChange& change : pending) {
        change.oldInode = InodeOf(change.path);
        change.existed = change.oldInode != 0;
        if (change.existed && !CreateUniqueFile(change.path, change.aside).IsOpen()) {
            change.aside.clear();
            return ErrorFromErrno(errno);
        }
        struct stat info {};
        change.newInode =
            change.hold.IsOpen() && ::fstat(change.hold.Get(), &info) == 0 ? info.st_ino : 0;
        for (const std::string* field : {&change.path, &change.newFile, &change.aside})
            AppendField(record, *field);
        AppendField(record, std::to_string(change.newInode));
        AppendField(record, std::to_string(change.oldInode));
    }
    record += kRecordEnd;
    const std::string path = folder + '/' + kChangeRecord;
    Descriptor out(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    int error = out.IsOpen() ? WriteAll(out.Get(), record) : ErrorFromErrno(errno);
    if (error == ErrNone && flush == Flush::ToDisk && ::fsync(out.Get()) != 0)
        error = ErrorFromErrno(errno);
    if (out.IsOpen() && out.Close() != 0 && error == ErrNone)
        error = ErrorFromErrno(errno);
    if (error != ErrNone)
        ::unlink(path.c_str());
    return error;
}

// The changes a record names; false when it is not whole, which means that it was cut off while
// it was written, before any place changed.
bool ReadChangeRecord(const std::string& text, std::vector<PendingChange>& changes) {
    if (text.size() < kRecordHeader.size() + kRecordEnd.size() ||
        text.compare(0, kRecordHeader.size(), kRecordHeader) != 0 ||
        text.compare(text.size() - kRecordEnd.size(), kRecordEnd.size(), kRecordEnd) != 0)
        return false;
    size_t at = kRecordHeader.size();
    const size_t end = text.size() - kRecordEnd.size();
    const auto field = [&](std::string& value) {
        const size_t nul = text.find('\0', at);
        if (nul == std::string::npos || nul >= end)
            return false;
        value = text.substr(at, nul - at);
        at = nul + 1;
        return true;
    };
    while (at < end) {
        PendingChange& change = changes.emplace_back();
        std::string newInode, oldInode;
        if (!field(change.path) || !field(change.newFile) || !field(change.aside) ||
            !field(newInode) || !field(oldInode))
            return false;
        change.newInode = std::strtoull(newInode.c_str(), nullptr, 10);
        change.oldInode = std::strtoull(oldInode.c_str(), nullptr, 10);
    }
    return true;
}

// Puts a change back as its record found it: the place that holds its new file gets the old one
// again, from whichever name holds it now, in one rename.
bool TakeBackRecorded(const PendingChange& change) {
    const ino_t place = InodeOf(change.path);
    const bool changed =
        change.newFile.empty() ? place != change.oldInode : place == change.newInode || place == 0;
    if (!changed || (change.oldInode == 0 && place == 0))
        return true;
    if (change.oldInode == 0)
        return ::unlink(change.path.c_str()) == 0;
    for (const std::string* name : {&change.newFile, &change.aside})
        if (!name->empty() && InodeOf(*name) == change.oldInode)
            return ::rename(name->c_str(), change.path.c_str()) == 0;
    return false;
}

} // namespace

std::string_view LeftoverOf(std::string_view name) {
    constexpr size_t kMark = 9; // ".~XXXXXX~"
    if (name.size() <= kMark || name.back() != '~')
        return {};
    const std::string_view mark = name.substr(name.size() - kMark);
    if (mark[0] != '.' || mark[1] != '~')
        return {};
    for (const char c : mark.substr(2, 6))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return {};
    return name.substr(0, name.size() - kMark);
}

std::vector<std::string> NamesInFolder(const std::string& folder,
                                       const std::function<bool(std::string_view name)>& keep) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (keep(entry->d_name))
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

void RemoveLeftovers(const std::string& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (LeftoverOf(name).empty() || name == kChangeRecord)
            continue;
        const std::string path = folder + '/' + name;
        const Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (file.IsOpen() && ::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::getuid() && ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
    }
}

bool TakeBackCutOffChange(const std::string& folder) {
    const std::string path = folder + '/' + kChangeRecord;
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen())
        return errno == ENOENT || errno == ENOTDIR;
    // Only a record of the user's own is followed: in a folder open to others, such as a shared
    // store, hers could name any file of the user's to rename or remove. Hers stays for her.
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (info.st_uid != ::getuid())
        return true;
    std::string text(kRecordBound, '\0');
    const ssize_t got = ::read(file.Get(), text.data(), text.size());
    if (got < 0)
        return false;
    text.resize(static_cast<size_t>(got));
    std::vector<PendingChange> changes;
    if (ReadChangeRecord(text, changes)) {
        bool allDone = true;
        for (const PendingChange& change : changes) {
            const ino_t place = InodeOf(change.path);
            allDone = allDone && (change.newFile.empty() ? change.oldInode == 0 || place == 0
                                                         : place == change.newInode);
        }
        if (!allDone)
            for (const PendingChange& change : changes)
                if (!TakeBackRecorded(change))
                    return false;
        FlushFolder(folder);
        RemoveLeftOvers(changes);
    }
    ::unlink(path.c_str());
    return true;
}

bool RepairFolder(const std::string& folder,
                  const std::function<bool(std::string_view name)>& ours) {
    if (!TakeBackCutOffChange(folder))
        return false;
    RemoveLeftovers(folder, NamesInFolder(folder, [&ours](std::string_view name) {
                        const std::string_view base = LeftoverOf(name);
                        return !base.empty() && ours(base);
                    }));
    return true;
}

int ChangeFiles(const std::vector<FileChange>& changes, Flush flush, const std::string& lockFolder,
                const std::function<bool(std::string_view name)>& ours) {
    std::vector<PendingChange> pending(changes.size());
    int error = ErrNone;
    for (size_t i = 0; i < changes.size() && error == ErrNone; ++i)
        error = CheckChange(changes[i], pending[i]);
    for (size_t i = 0; i < changes.size() && error == ErrNone; ++i)
        if (!Deletes(changes[i]))
            error =
                CopyBeside(changes[i], pending[i].path, flush, pending[i].newFile, pending[i].hold);
    // A deletion of files that are not there changes nothing, and needs no record.
    if (std::none_of(pending.begin(), pending.end(), [](const PendingChange& change) {
            return !change.newFile.empty() || change.existed;
        }))
        return error;
    const std::string folder = FolderOf(pending.front().path);
    bool takenBack = true;
    {
        std::optional<FolderLock> lock;
        if (!lockFolder.empty() && error == ErrNone && lock.emplace(lockFolder).WaitRanOut())
            error = ErrPathFileAccess;
        // A change cut off before this one is repaired first, so that its record is not lost.
        if (error == ErrNone && !(ours ? RepairFolder(folder, ours) : TakeBackCutOffChange(folder)))
            error = ErrPathFileAccess;
        const bool recorded = error == ErrNone;
        if (recorded)
            error = WriteChangeRecord(folder, pending, flush);
        // The files take their places back to back.
        size_t made = 0;
        for (; made < pending.size() && error == ErrNone; ++made)
            error = MakeChange(pending[made]);
        if (error != ErrNone)
            for (size_t i = made; i-- > 0;)
                takenBack = TakeBack(pending[i]) && takenBack;
        // An old file that could not be put back is named in the record, which stays for the next
        // step under the lock; otherwise the change is over, and its names last through a power
        // cut before the record goes: a record found with every place changed is a change made.
        if (takenBack) {
            RemoveLeftOvers(pending);
            if (recorded && flush == Flush::ToDisk) {
                std::vector<std::string> folders;
                for (const PendingChange& change : pending)
                    if (std::find(folders.begin(), folders.end(), FolderOf(change.path)) ==
                        folders.end())
                        folders.push_back(FolderOf(change.path));
                for (const std::string& changed : folders)
                    FlushFolder(changed);
            }
            if (recorded)
                ::unlink((folder + '/' + kChangeRecord).c_str());
        }
    }
    return takenBack ? error : ErrNotTakenBack;
}

namespace {

// Not blocking on open: a pipe put where a file should be is refused, not waited for.
Descriptor OpenToCompare(const std::string& path, int flags = 0) {
    return Descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags));
}

bool SameBytes(const Descriptor& a, const Descriptor& b) {
    struct stat infoA {
    }, infoB{};
    if (!a.IsOpen() || !b.IsOpen() || ::fstat(a.Get(), &infoA) != 0 ||
        ::fstat(b.Get(), &infoB) != 0 || !S_ISREG(infoA.st_mode) || !S_ISREG(infoB.st_mode) ||
        infoA.st_size != infoB.st_size)
        return false;
    // Read block by block rather than mapped: the launcher compares both libraries at every
    // start, and mapping their pages and unmapping them costs more than copying them.
    constexpr size_t kBlock = 16 * 1024;
    char blockA[kBlock], blockB[kBlock];
    // Each file is read as far as the size it had when opened, so no read is spent on its end.
    for (off_t done = 0; done < infoA.st_size;) {
        const size_t size = static_cast<size_t>(std::min<off_t>(infoA.st_size - done, kBlock));
        const auto whole = static_cast<ssize_t>(size);
        if (ReadAt(a.Get(), blockA, size, done) != whole ||
            ReadAt(b.Get(), blockB, size, done) != whole || std::memcmp(blockA, blockB, size) != 0)
            return false;
        done += whole;
    }
    return true;
}

} // namespace

bool SameContents(const std::string& a, const std::string& b) {
    return SameBytes(OpenToCompare(a), OpenToCompare(b));
}

bool SameContents(const Descriptor& a, const std::string& b) {
    return SameBytes(a, OpenToCompare(b, O_NOFOLLOW));
}

int MkDir(const std::string& path) {
    if (path.empty())
        return ErrPathNotFound;
    if (::mkdir(path.c_str(), 0777) != 0)
        return ErrorFromErrno(errno);
    return ErrNone;
}

int MakeOwnFolder(const std::string& folder) {
    if (folder.empty() || folder.front() != '/')
        return ErrPathNotFound;
    for (std::string::size_type cut = folder.find('/', 1);; cut = folder.find('/', cut + 1)) {
        const std::string part = folder.substr(0, cut);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return ErrorFromErrno(errno);
        if (cut == std::string::npos)
            return FolderExists(folder) ? ErrNone : ErrPathNotFound;
    }
}

namespace {

enum class LockWait { Held, RanOut, Unlockable };

thread_local LockStep* currentStep = nullptr;

// flock has no timed wait, and one blocked in a thread or a child outlives the bound. So the
// lock is tried without blocking, at pauses that grow to 10 ms: a wait that runs out has nothing
// left to end, and a lock let go is had within 10 ms.
LockWait WaitForLock(int fd, int boundMs) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kLongestPause = std::chrono::milliseconds(10);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::milliseconds(boundMs);
    auto pause = std::chrono::microseconds(500);
    LockWait wait = LockWait::RanOut;
    for (Clock::time_point now = start;; now = Clock::now()) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            wait = LockWait::Held;
            break;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            wait = LockWait::Unlockable;
            break;
        }
        if (now >= end)
            break;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, end - now));
        pause = std::min<std::chrono::microseconds>(pause * 2, kLongestPause);
    }
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    LockStep::Waited(static_cast<int>(std::min<long long>(waited, INT_MAX)));
    return wait;
}

} // namespace

FolderLock::FolderLock(const std::string& folder)
    : folder_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!folder_.IsOpen() || ::flock(folder_.Get(), LOCK_EX | LOCK_NB) == 0)
        return;
    const LockWait wait = errno == EWOULDBLOCK || errno == EINTR
                              ? WaitForLock(folder_.Get(), LockStep::LeftMs())
                              : LockWait::Unlockable;
    if (wait == LockWait::Held)
        return;
    waitRanOut_ = wait == LockWait::RanOut;
    folder_.Reset();
}

LockStep::LockStep(int boundMs)
    : leftMs_(currentStep != nullptr ? std::min(boundMs, currentStep->leftMs_) : boundMs),
      outer_(currentStep) {
    currentStep = this;
}

LockStep::~LockStep() {
    currentStep = outer_;
}

int LockStep::LeftMs() {
    return currentStep != nullptr ? currentStep->leftMs_ : FolderLock::kWaitMs;
}

void LockStep::Waited(int ms) {
    for (LockStep* step = currentStep; step != nullptr; step = step->outer_)
        step->leftMs_ -= std::min(ms, step->leftMs_);
}

int ChDir(const std::string& path) {
    if (path.empty())
        return ErrPathNotFound;
    if (::chdir(path.c_str()) != 0)
        return ErrorFromErrno(errno);
    return ErrNone;
}

int SetAttr(const std::string& path, int attributes) {
    struct stat info {};
    if (!LstatPath(path, info))
        return ErrFileNotFound;
    if (S_ISLNK(info.st_mode))
        return ErrPathFileAccess;
    mode_t mode = info.st_mode & 07777;
    if (attributes & vbReadOnly)
        mode &= ~kWriteBits;
    else
        mode |= S_IWUSR;
    // The swap leaves its targets read-only at every start: most often they already are. A link
    // put in the file's place meanwhile is not followed either.
    if (mode != (info.st_mode & 07777) &&
        ::fchmodat(AT_FDCWD, path.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == EOPNOTSUPP ? ErrPathFileAccess : ErrorFromErrno(errno);
    return ErrNone;
}

int GetAttr(const std::string& path, int& attributes) {
    struct stat info {};
    if (!StatPath(path, info))
        return ErrFileNotFound;
    if (S_ISDIR(info.st_mode))
        attributes = vbDirectory;
    else
        attributes = vbArchive | ((info.st_mode & kWriteBits) == 0 ? vbReadOnly : 0);
    return ErrNone;
}

namespace {

// The path with every link and "." or ".." resolved; a file that is not there yet through its
// folder; the path itself when neither resolves.
std::string ResolvedPlace(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    const auto cut = path.find_last_of('/');
    if (cut != std::string::npos && ::realpath(FolderOf(path).c_str(), resolved) != nullptr)
        return std::string(resolved) + (resolved[1] == '\0' ? "" : "/") + path.substr(cut + 1);
    return path;
}

} // namespace

bool SameFile(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && (a == b || ResolvedPlace(a) == ResolvedPlace(b));
}

const std::string& ProgramFolder() {
    if (ProgramFolderOverride())
        return *ProgramFolderOverride();
    // The running executable does not move, so the link is read once.
    static const std::string folder = [] {
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        return length > 0 ? FolderOf(std::string(buffer, static_cast<size_t>(length)))
                          : std::string();
    }();
    return folder;
}

void OverrideProgramFolder(const std::optional<std::string>& folder) {
    ProgramFolderOverride() = folder;
}

std::string ProgramFile(const std::string& name) {
    const std::string& folder = ProgramFolder();
    return folder.empty() ? folder : folder + kNativeSeparator + name;
}

namespace {

// Where the installed layout's paths begin: the folder above the programs' own, which are in a
// folder that is known; empty text for the root.
std::string LayoutRoot(const std::string& programs) {
    std::string prefix = FolderOf(programs);
    if (prefix == "/")
        prefix.clear();
    return prefix;
}

std::string LayoutFile(const char* installedFolder, const std::string& name) {
    if (!IsInstalledLayout())
        return ProgramFile(name);
    return LayoutRoot(ProgramFolder()) + installedFolder + kNativeSeparator + name;
}

} // namespace

bool IsInstalledLayout() {
    const std::string& programs = ProgramFolder();
    return !programs.empty() && FolderExists(LayoutRoot(programs) + "/libexec/quillet");
}

std::string HelperProgram(const std::string& name) {
    return LayoutFile("/libexec/quillet", name);
}

std::string DataFile(const std::string& name) {
    return LayoutFile("/share/quillet", name);
}

} // namespace platform
