// The launcher's scan for its command: apart from Quilldesk's reading, conversion and writing,
// which Quillstart does not link.

#include "config_scan.h"

#include "platform/input_file.h"
#include "platform/upper_case.h"
#include "platform/wine/windows_path.h"

namespace core {

using namespace platform;

namespace {

constexpr int kEntryFields = 5;

// SameCommand, with the command's own form told once for all the records compared with it.
bool SameCommandAs(std::string_view recorded, std::string_view command, bool commandIsDrivePath) {
    const bool drivePaths = commandIsDrivePath && IsDrivePath(recorded);
    return SameUpperCase(recorded, command,
                         drivePaths ? Separators::OneSeparator : Separators::AsWritten);
}

} // namespace

bool SameCommand(std::string_view recorded, std::string_view command) {
    return SameCommandAs(recorded, command, IsDrivePath(command));
}

CommandLookup FindCommandInConfig(const std::string& path, const std::string& command) {
    CommandLookup lookup;
    InputFile file(path);
    if (!file.IsOpen()) {
        lookup.result = LookupResult::CannotRead;
        return lookup;
    }
    bool found = false;
    const bool commandIsDrivePath = IsDrivePath(command);
    const std::uint64_t commandEnd = AsciiEnd(command, Separators::AsWritten);
    const std::uint64_t driveCommandEnd = AsciiEnd(command, Separators::OneSeparator);
    // Only the command and the StoreId of each record are looked at, in place; the older
    // layout has nothing to look up. Most commands differ from it in their last bytes. The
    // command's forms are held by value, so that the records' loop keeps them at hand.
    const ConfigScan scan = ScanConfig(file, [&, commandIsDrivePath, commandEnd, driveCommandEnd](
                                                 const std::string_view* fields, int count) {
        if (count != kEntryFields)
            return false;
        const bool drivePaths = commandIsDrivePath && IsDrivePath(fields[1]);
        if (EndsDiffer(
                AsciiEnd(fields[1], drivePaths ? Separators::OneSeparator : Separators::AsWritten),
                drivePaths ? driveCommandEnd : commandEnd))
            return true;
        if (!SameCommandAs(fields[1], command, commandIsDrivePath))
            return true;
        found = true;
        lookup.storeId = fields[3];
        return false;
    });
    if (scan.failed) {
        lookup = {};
        lookup.result = LookupResult::CannotRead;
    } else if (scan.header != HeaderKind::Current) {
        lookup.result = LookupResult::OldVersion;
    } else if (found) {
        lookup.result = LookupResult::Found;
    } else {
        lookup.cutShort = scan.cutShort;
    }
    return lookup;
}

} // namespace core
