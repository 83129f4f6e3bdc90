#include "process.h"

#include "errors.h"
#include "files.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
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

} // namespace

int Shell(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty())
        return ErrFileNotFound;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (int err = posix_spawnattr_init(&attributes); err != 0)
        return ErrorFromErrno(err);
    pid_t pid = 0;
    int err = SetUpAttributes(attributes);
    if (err == 0)
        err = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    return err == 0 ? ErrNone : StartError(err);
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
