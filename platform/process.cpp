#include "process.h"

#include "descriptor.h"
#include "errors.h"
#include "files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/pidfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

int StartError(int err) {
    switch (err) {
    case ENOENT:
        return ErrFileNotFound;
    case EACCES:
    case EPERM:
    case ENOEXEC:
    case ETXTBSY:
    case EISDIR:
        return ErrPathFileAccess;
    default:
        return ErrorFromErrno(err);
    }
}

// The new program starts with default signal handling and nothing blocked, whatever ours were.
int SetUpAttributes(posix_spawnattr_t& attributes) {
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    int err = posix_spawnattr_setsigmask(&attributes, &none);
    if (err == 0)
        err = posix_spawnattr_setsigdefault(&attributes, &all);
    if (err == 0)
        err = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                        POSIX_SPAWN_SETSIGDEF);
    return err;
}

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

int Spawn(const std::vector<std::string>& argv, char* const* environment,
          const posix_spawn_file_actions_t* files = nullptr, pid_t* started = nullptr) {
    posix_spawnattr_t attributes;
    if (int err = posix_spawnattr_init(&attributes); err != 0)
        return ErrorFromErrno(err);
    pid_t pid = 0;
    int err = SetUpAttributes(attributes);
    if (err == 0)
        err = posix_spawn(&pid, argv[0].c_str(), files, &attributes, Pointers(argv).data(),
                          environment);
    posix_spawnattr_destroy(&attributes);
    if (started != nullptr)
        *started = pid;
    return err == 0 ? ErrNone : StartError(err);
}

// A program started without waiting for it, its process number told when asked for.
int SpawnDetached(const std::vector<std::string>& argv, char* const* environment, long* started) {
    pid_t pid = 0;
    const int error = Spawn(argv, environment, nullptr, &pid);
    if (started != nullptr)
        *started = pid;
    return error;
}

// The child's status once it has ended, or nothing when the time ran out first.
std::optional<int> WaitForEnd(pid_t pid, int seconds) {
    constexpr int kPollMilliseconds = 20;
    for (long waited = 0; waited <= seconds * 1000L; waited += kPollMilliseconds) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return status;
        if (ended < 0 && errno != EINTR)
            return std::nullopt;
        ::usleep(kPollMilliseconds * 1000);
    }
    return std::nullopt;
}

} // namespace

int StartDetached(const std::vector<std::string>& argv, long* started) {
    return SpawnDetached(argv, environ, started);
}

int StartDetached(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  long* started) {
    return SpawnDetached(argv, Pointers(environment).data(), started);
}

int RunToEnd(const std::string& program, const std::vector<std::string>& arguments, int seconds) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    posix_spawn_file_actions_t files;
    if (int err = posix_spawn_file_actions_init(&files); err != 0)
        return ErrorFromErrno(err);
    int err = posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (err == 0)
        err = posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    int error = err == 0 ? Spawn(argv, environ, &files, &pid) : ErrorFromErrno(err);
    posix_spawn_file_actions_destroy(&files);
    if (error != ErrNone)
        return error;
    const std::optional<int> status = WaitForEnd(pid, seconds);
    if (!status)
        return ErrorFromErrno(ETIMEDOUT);
    return WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? ErrNone : ErrPathFileAccess;
}

bool ProcessEnded(long pid) {
    const std::string statPath = "/proc/" + std::to_string(pid) + "/stat";
    const Descriptor file(::open(statPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen())
        return ::kill(static_cast<pid_t>(pid), 0) != 0;
    char line[512];
    const ssize_t length = ::read(file.Get(), line, sizeof line);
    // The state follows the name, which is in parentheses and may itself hold one.
    const std::string_view stat(line, length > 0 ? static_cast<size_t>(length) : 0);
    const size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string_view::npos || nameEnd + 2 >= stat.size() ||
           stat[nameEnd + 2] == 'Z';
}

namespace {

// The holder's whole life, between fork and _exit: only calls that are safe there. It sets no
// signal handler, so no signal cuts its one wait short.
[[noreturn]] void KeepUntilOpenedOrEnded(int lock, int watch, int program, int boundMs) {
    // Every other descriptor goes: a pipe that the caller reads to its end must not wait for
    // the hold.
    int kept[3] = {lock, watch, program};
    std::sort(std::begin(kept), std::end(kept));
    unsigned next = 0;
    for (const int fd : kept)
        if (fd >= 0) {
            if (static_cast<unsigned>(fd) > next)
                ::close_range(next, static_cast<unsigned>(fd) - 1, 0);
            next = static_cast<unsigned>(fd) + 1;
        }
    ::close_range(next, ~0U, 0);
    pollfd waits[2] = {{watch, POLLIN, 0}, {program, POLLIN, 0}};
    ::poll(waits, 2, boundMs);
    // Let go before the end: the watch's own release at exit takes some 20 ms, and the lock
    // would wait behind it.
    ::flock(lock, LOCK_UN);
    ::_exit(0);
}

} // namespace

void HoldForProgram(FolderLock lock, const std::vector<std::string>& files, long program,
                    int boundMs) {
    // With no file put in, the folder holds nothing of the program's to keep.
    if (!lock.Folder().IsOpen() || files.empty())
        return;
    // Wine opens a library in its server, not in the program's process, so the files themselves
    // are watched, whoever opens them; mapping one without reading still opens it first.
    const Descriptor watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    for (const std::string& file : files)
        if (watch.IsOpen())
            ::inotify_add_watch(watch.Get(), file.c_str(), IN_OPEN | IN_ACCESS);
    // The program's end, even after whoever reaps it: it is our child, not yet reaped, so its
    // number names it.
    const Descriptor ended(::pidfd_open(static_cast<pid_t>(program), 0));
    if (::fork() == 0)
        KeepUntilOpenedOrEnded(lock.Folder().Get(), watch.Get(), ended.Get(), boundMs);
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (name.empty() || path == nullptr)
        return {};
    const std::string folders = path;
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty entry of PATH means the current folder.
        std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (FileExists(candidate) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

} // namespace platform
