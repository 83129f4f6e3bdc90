#include "system_folder.h"

#include "platform/descriptor.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "windows_path.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Every 32-bit Windows program loads it, so it marks a syswow64 that can run them.
constexpr const char* kWine32BitMark = "/drive_c/windows/syswow64/kernel32.dll";
constexpr const char* kSystem32 = "/drive_c/windows/system32";

constexpr std::uint16_t kMachineI386 = 0x014c;
constexpr std::uint16_t kMachineAmd64 = 0x8664;
// The DOS header and, in the programs that linkers write, the PE header it points to: one read
// of this much gives both.
constexpr size_t kHeadSize = 1024;
constexpr size_t kPeOffsetField = 0x3c;

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EntryExists(const std::string& folder, const std::string& name) {
    return ::access((folder + "/" + name).c_str(), F_OK) == 0;
}

bool IsNameIgnoringCase(std::string_view name, std::string_view other) {
    return name.size() == other.size() &&
           ::strncasecmp(name.data(), other.data(), name.size()) == 0;
}

bool EndsWithIgnoringCase(const std::string& text, const char* ending) {
    const size_t length = std::strlen(ending);
    return text.size() >= length && ::strcasecmp(text.c_str() + text.size() - length, ending) == 0;
}

std::uint32_t LittleEndian32(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

ProgramKind KindOfMachine(std::uint16_t machine) {
    switch (machine) {
    case kMachineI386:
        return ProgramKind::Windows32Bit;
    case kMachineAmd64:
        return ProgramKind::Windows64Bit;
    default:
        return ProgramKind::Windows;
    }
}

// The kind that the header the module's first bytes point to tells: an NE header is a 16-bit
// module, a PE header's machine field gives the bitness. A header beyond those bytes is read from
// the file.
ProgramKind KindOfHeader(int fd, const unsigned char* head, size_t length) {
    if (length < kPeOffsetField + 4)
        return ProgramKind::Windows;
    const std::uint32_t offset = LittleEndian32(head + kPeOffsetField);
    unsigned char header[6];
    if (offset + sizeof header <= length)
        std::memcpy(header, head + offset, sizeof header);
    else if (::pread(fd, header, sizeof header, offset) != static_cast<ssize_t>(sizeof header))
        return ProgramKind::Windows;
    if (std::memcmp(header, "NE", 2) == 0)
        return ProgramKind::Windows16Bit;
    if (std::memcmp(header, "PE\0\0", 4) != 0)
        return ProgramKind::Windows;
    return KindOfMachine(static_cast<std::uint16_t>(header[4] | header[5] << 8));
}

std::string System32Of(const std::string& prefix) {
    return !prefix.empty() && FolderExists(prefix + kSystem32) ? prefix + kSystem32 : std::string();
}

// The nearest folder above the program's file, its links followed, that holds drive_c and
// system.reg and is the user's own; empty text when none is.
std::string EnclosingPrefix(const std::string& program) {
    char resolved[PATH_MAX];
    if (::realpath(program.c_str(), resolved) == nullptr)
        return {};
    std::string folder = resolved;
    for (size_t slash = folder.rfind('/'); slash != std::string::npos && slash > 0;
         slash = folder.rfind('/')) {
        folder.resize(slash);
        if (FolderExists(folder + "/drive_c") && FileExists(folder + "/system.reg") &&
            IsOwnPrefix(folder))
            return folder;
    }
    return {};
}

} // namespace

ProgramKind KindOf(const std::string& file) {
    return KindOf(Descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)), file);
}

ProgramKind KindOf(const Descriptor& fd, const std::string& file) {
    if (!fd.IsOpen())
        return ProgramKind::Native;
    unsigned char head[kHeadSize];
    const ssize_t read = ::pread(fd.Get(), head, sizeof head, 0);
    const size_t length = read > 0 ? static_cast<size_t>(read) : 0;
    if (length >= 2 && std::memcmp(head, "MZ", 2) == 0)
        return KindOfHeader(fd.Get(), head, length);
    if (EndsWithIgnoringCase(file, ".bat") || EndsWithIgnoringCase(file, ".cmd"))
        return ProgramKind::Windows;
    return ProgramKind::Native;
}

std::string WinePlace::Prefix() const {
    return ownPrefix.empty() ? WinePrefix() : ownPrefix;
}

bool WinePlace::Refused() const {
    if (kind == ProgramKind::Windows64Bit)
        return IsThirtyTwoBitPrefix(Prefix());
    return (kind == ProgramKind::Windows16Bit || kind == ProgramKind::Windows32Bit) &&
           LacksWine32Bit(Prefix());
}

WinePlace PlaceOf(const std::string& command) {
    WinePlace place;
    place.program = NativePath(command);
    place.kind = KindOf(place.program);
    if (place.kind != ProgramKind::Native)
        place.ownPrefix = EnclosingPrefix(place.program);
    return place;
}

std::string SystemFolderOf(const WinePlace& place) {
    const std::string prefix = place.Prefix();
    if (!IsOwnPrefix(prefix))
        return {};
    return place.kind == ProgramKind::Windows64Bit ? System32Of(prefix) : WineSystemFolder(prefix);
}

ProgramKind ProgramsOfFolder(const std::string& systemFolder) {
    std::string_view folder = systemFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    const size_t cut = folder.rfind('/');
    if (cut == std::string_view::npos)
        return ProgramKind::Windows;
    const std::string_view name = folder.substr(cut + 1);
    if (IsNameIgnoringCase(name, "syswow64"))
        return ProgramKind::Windows32Bit;
    if (!IsNameIgnoringCase(name, "system32"))
        return ProgramKind::Windows;
    const std::string windows(folder.substr(0, cut));
    if (!FileExists(windows + "/../../system.reg"))
        return ProgramKind::Windows;
    return FolderExists(windows + "/syswow64") ? ProgramKind::Windows64Bit
                                               : ProgramKind::Windows32Bit;
}

bool CanLoad(ProgramKind programs, ProgramKind library) {
    const bool known = library == ProgramKind::Windows16Bit ||
                       library == ProgramKind::Windows32Bit || library == ProgramKind::Windows64Bit;
    if (!known || programs == ProgramKind::Windows)
        return true;
    return (programs == ProgramKind::Windows64Bit) == (library == ProgramKind::Windows64Bit);
}

std::string WineSystemFolder(const std::string& prefix) {
    if (prefix.empty())
        return {};
    if (FileExists(prefix + kWine32BitMark))
        return prefix + "/drive_c/windows/syswow64";
    return System32Of(prefix);
}

bool IsThirtyTwoBitPrefix(const std::string& prefix) {
    return !System32Of(prefix).empty() && !FolderExists(prefix + "/drive_c/windows/syswow64");
}

bool LacksWine32Bit(const std::string& prefix) {
    return !prefix.empty() && FolderExists(prefix + "/drive_c/windows/syswow64") &&
           !FileExists(prefix + kWine32BitMark);
}

std::string NameInFolder(const std::string& folder, const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return AsciiLower(c); });
    if (EntryExists(folder, lower))
        return lower;
    // A prefix's System folder holds some eight hundred entries, so it is read only when neither
    // usual spelling is there.
    const std::string found = EntryNamed(folder, name);
    return found.empty() ? name : found;
}

unsigned GetSystemDirectoryA(char* buffer, unsigned size, const WinePlace& place, int* error) {
    return GetSystemDirectoryA(buffer, size, place, SettingsRead(kAppKey), error);
}

unsigned GetSystemDirectoryA(char* buffer, unsigned size, const WinePlace& place,
                             const SettingsRead& settings, int* error) {
    if (error != nullptr)
        *error = ErrNone;
    // A program that Wine would refuse loads no library from anywhere: its start swaps nothing.
    if (place.Refused())
        return 0;
    // A setting that could not be read is not "no setting": the prefix's folder would get the
    // pair while the folder the setting names kept another.
    if (settings.Error() != ErrNone) {
        if (error != nullptr)
            *error = settings.Error();
        return 0;
    }
    std::optional<std::string> setting = settings.Find("Options", "SystemFolder");
    const std::string folder = setting ? std::move(*setting) : SystemFolderOf(place);
    if (folder.empty())
        return 0;
    // As on Windows, a buffer that is too small receives nothing and the needed size is returned.
    if (folder.size() + 1 > size)
        return static_cast<unsigned>(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<unsigned>(folder.size());
}

} // namespace platform
