#include "process.h"

#include "errors.h"
#include "files.h"
#include "system_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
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

enum class ProgramKind { Native, Windows, Windows32Bit };

constexpr std::uint16_t kMachineI386 = 0x014c;
constexpr const char* kOverridesVariable = "WINEDLLOVERRIDES";
// Wine loads a library from the System folder only when told to prefer it over its own copy; the
// built-in one stays the fallback for programs whose pair holds no such library.
constexpr const char* kOurOverrides = "winsock,wsock32=n,b";

bool EndsWithIgnoringCase(const std::string& text, const char* ending) {
    const size_t length = std::strlen(ending);
    return text.size() >= length && ::strcasecmp(text.c_str() + text.size() - length, ending) == 0;
}

bool ReadAt(int fd, off_t offset, void* bytes, size_t size) {
    return ::pread(fd, bytes, size, offset) == static_cast<ssize_t>(size);
}

// The machine field of a program's PE header, or 0 when it has none.
std::uint16_t PeMachine(int fd) {
    unsigned char offset[4];
    unsigned char header[6];
    if (!ReadAt(fd, 0x3c, offset, sizeof offset))
        return 0;
    const std::uint32_t peOffset =
        offset[0] | offset[1] << 8 | offset[2] << 16 | static_cast<std::uint32_t>(offset[3]) << 24;
    if (!ReadAt(fd, peOffset, header, sizeof header) || std::memcmp(header, "PE\0\0", 4) != 0)
        return 0;
    return static_cast<std::uint16_t>(header[4] | header[5] << 8);
}

// A Windows program begins with "MZ" or is a batch file. A file that cannot be read is left to
// the start itself to report.
ProgramKind KindOf(const std::string& program) {
    const int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return ProgramKind::Native;
    char magic[2];
    ProgramKind kind = ProgramKind::Native;
    if (ReadAt(fd, 0, magic, sizeof magic) && std::memcmp(magic, "MZ", 2) == 0)
        kind = PeMachine(fd) == kMachineI386 ? ProgramKind::Windows32Bit : ProgramKind::Windows;
    else if (EndsWithIgnoringCase(program, ".bat") || EndsWithIgnoringCase(program, ".cmd"))
        kind = ProgramKind::Windows;
    ::close(fd);
    return kind;
}

// Our environment with our overrides last in WINEDLLOVERRIDES, where Wine takes the last entry
// for a library; the user's own entries for other libraries stay.
std::vector<std::string> WineEnvironment() {
    std::string overrides = kOurOverrides;
    std::vector<std::string> variables;
    const std::string prefix = std::string(kOverridesVariable) + "=";
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, prefix.c_str(), prefix.size()) != 0)
            variables.emplace_back(*variable);
        else if ((*variable)[prefix.size()] != '\0')
            overrides = std::string(*variable + prefix.size()) + ";" + kOurOverrides;
    }
    variables.push_back(prefix + overrides);
    return variables;
}

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

int Spawn(const std::vector<std::string>& argv, char* const* environment) {
    posix_spawnattr_t attributes;
    if (int err = posix_spawnattr_init(&attributes); err != 0)
        return ErrorFromErrno(err);
    pid_t pid = 0;
    int err = SetUpAttributes(attributes);
    if (err == 0)
        err = posix_spawn(&pid, argv[0].c_str(), nullptr, &attributes, Pointers(argv).data(),
                          environment);
    posix_spawnattr_destroy(&attributes);
    return err == 0 ? ErrNone : StartError(err);
}

} // namespace

int Shell(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty())
        return ErrFileNotFound;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProgramKind kind = KindOf(program);
    if (kind == ProgramKind::Native)
        return Spawn(argv, environ);
    // Wine would end such a program at once and without a word: it cannot be executed here.
    if (kind == ProgramKind::Windows32Bit && LacksWine32Bit(WinePrefix()))
        return ErrPathFileAccess;
    const std::string wine = FindOnPath("wine");
    if (wine.empty())
        return ErrFileNotFound;
    argv.insert(argv.begin(), wine);
    const std::vector<std::string> environment = WineEnvironment();
    return Spawn(argv, Pointers(environment).data());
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
