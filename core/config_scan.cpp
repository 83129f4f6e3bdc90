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

} // namespace

bool SameCommand(std::string_view recorded, std::string_view command) {
    const bool drivePaths = IsDrivePath(recorded) && IsDrivePath(command);
    return SameUpperCase(recorded, command,
                         drivePaths ? Separators::OneSeparator : Separators::AsWritten);
}

CommandLookup FindCommandInConfig(const std::string& path, const std::string& command) {
    CommandLookup lookup;
    InputFile file(path);
    if (!file.IsOpen()) {
        lookup.result = LookupResult::CannotRead;
        return lookup;
    }
    bool found = false;
    // Only the command and the StoreId of each record are looked at, in place; the older
    // layout has nothing to look up.
    const ConfigScan scan = ScanConfig(file, [&](const std::string_view* fields, int count) {
        if (count != kEntryFields)
            return false;
        if (!SameCommand(fields[1], command))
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
