#include "wine_start.h"

#include "platform/descriptor.h"
#include "platform/errors.h"
#include "platform/process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

constexpr const char* kOverridesVariable = "WINEDLLOVERRIDES";
constexpr const char* kPrefixVariable = "WINEPREFIX";
// Wine loads a library from the System folder only when told to prefer it over its own copy; the
// built-in one stays the fallback for programs whose pair holds no such library.
constexpr const char* kOurOverrides = "winsock,wsock32=n,b";
// Wine's 16-bit loader takes its own winsock.dll16 before any file when it may take both, so a
// 16-bit program gets the System folder's one only when told to take no other. That is said
// only while the folder holds a 16-bit library that is not Wine's placeholder, which Wine would
// then load as the program's winsock, and the program would crash.
constexpr const char* kOur16BitOverride = ";winsock.dll16=n";
// Wine writes this into the DOS header of each placeholder file it puts in a System folder.
constexpr std::string_view kPlaceholderMark = "Wine placeholder DLL";
constexpr off_t kPlaceholderMarkOffset = 0x40;

bool IsWinePlaceholder(const std::string& file) {
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.IsOpen())
        return false;
    char mark[kPlaceholderMark.size()];
    const ssize_t read = ::pread(fd.Get(), mark, sizeof mark, kPlaceholderMarkOffset);
    return read == static_cast<ssize_t>(sizeof mark) &&
           std::string_view(mark, sizeof mark) == kPlaceholderMark;
}

bool Holds16BitWinsock(const WinePlace& place) {
    const std::string folder = WineSystemFolder(place.Prefix());
    if (folder.empty())
        return false;
    const std::string winsock = folder + "/" + NameInFolder(folder, "winsock.dll");
    return KindOf(winsock) == ProgramKind::Windows16Bit && !IsWinePlaceholder(winsock);
}

bool IsVariable(const char* variable, const char* name) {
    const size_t length = std::strlen(name);
    return std::strncmp(variable, name, length) == 0 && variable[length] == '=';
}

// Our environment with our overrides last in WINEDLLOVERRIDES, where Wine takes the last entry
// for a library; the user's own entries for other libraries stay. A program that lies in a
// prefix of its own is started in that one, whatever WINEPREFIX says.
std::vector<std::string> WineEnvironment(const WinePlace& place) {
    std::string ours = kOurOverrides;
    if (Holds16BitWinsock(place))
        ours += kOur16BitOverride;
    std::string overrides = ours;
    std::vector<std::string> variables;
    const size_t valueStart = std::strlen(kOverridesVariable) + 1;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (IsVariable(*variable, kOverridesVariable)) {
            if ((*variable)[valueStart] != '\0')
                overrides = std::string(*variable + valueStart) + ";" + ours;
        } else if (place.ownPrefix.empty() || !IsVariable(*variable, kPrefixVariable)) {
            variables.emplace_back(*variable);
        }
    }
    variables.push_back(std::string(kOverridesVariable) + "=" + overrides);
    if (!place.ownPrefix.empty())
        variables.push_back(std::string(kPrefixVariable) + "=" + place.ownPrefix);
    return variables;
}

} // namespace

int Shell(const std::string& program, const std::vector<std::string>& arguments) {
    return Shell(PlaceOf(program), arguments);
}

void MakeMissingPrefix(const std::string& prefix) {
    constexpr int kWinebootSeconds = 300;
    struct stat info {};
    if (prefix.empty() || ::lstat(prefix.c_str(), &info) == 0 || errno != ENOENT)
        return;
    // A prefix it cannot make leaves the System folder missing, which the swap reports.
    if (const std::string wineboot = FindOnPath("wineboot"); !wineboot.empty())
        (void)RunToEnd(wineboot, {"--init"}, kWinebootSeconds);
}

int Shell(const WinePlace& place, const std::vector<std::string>& arguments, long* started) {
    const std::string& program = place.program;
    if (program.empty())
        return ErrFileNotFound;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (place.kind == ProgramKind::Native)
        return StartDetached(argv, started);
    // Wine would end such a program at once and without a word: it cannot be executed here.
    if (place.Refused())
        return ErrPathFileAccess;
    const std::string wine = FindOnPath("wine");
    if (wine.empty())
        return ErrFileNotFound;
    argv.insert(argv.begin(), wine);
    return StartDetached(argv, WineEnvironment(place), started);
}

} // namespace platform
