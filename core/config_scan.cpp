// The launcher's scan for its command: apart from Quilldesk's reading, conversion and writing,
// which Quillstart does not link.

#include "config_scan.h"

#include "quoted_fields.h"

#include "platform/input_file.h"
#include "platform/upper_case.h"
#include "platform/wine/windows_path.h"

#include <array>

namespace core {

using namespace platform;

namespace {

constexpr int kEntryFields = 5;
// A record's fields: the name, the command, the winsock path, the StoreId, the wsock32 path.
constexpr int kCommandField = 1;
constexpr int kStoreIdField = 3;

// SameCommand, with the command's own form told once for all the records compared with it.
bool SameCommandAs(std::string_view recorded, std::string_view command, bool commandIsDrivePath) {
    const bool drivePaths = commandIsDrivePath && IsDrivePath(recorded);
    return SameUpperCase(recorded, command,
                         drivePaths ? Separators::OneSeparator : Separators::AsWritten);
}

// Reads the records up to the first whose command is the command, into lookup. The command's own
// form is told once, so that the records' loop of a command that is no drive-letter path asks
// nothing of it.
template <bool kCommandIsDrivePath>
ConfigScan ScanForCommand(InputFile& file, const std::string& command, CommandLookup& lookup,
                          bool& found) {
    // Only the command and the StoreId of each record are looked at, in place; the older
    // layout has nothing to look up. Most commands differ from it in their last bytes.
    const auto isCommand = [&command,
                            commandEnds = std::array{AsciiEnd(command, Separators::AsWritten),
                                                     AsciiEnd(command, Separators::OneSeparator)}](
                               std::string_view recorded) {
        const bool drivePaths = kCommandIsDrivePath && IsDrivePath(recorded);
        const Separators separators = drivePaths ? Separators::OneSeparator : Separators::AsWritten;
        return !EndsDiffer(AsciiEnd(recorded, separators), commandEnds[drivePaths]) &&
               SameCommandAs(recorded, command, kCommandIsDrivePath);
    };
    const auto take = [&](const std::string_view* fields, int count) {
        if (count != kEntryFields || !isCommand(fields[kCommandField]))
            return count == kEntryFields;
        found = true;
        lookup.storeId = fields[kStoreIdField];
        return false;
    };
    // A window of quoted fields alone, as Quilldesk writes it, is looked through at once.
    QuotedFields quoted;
    const auto quick = [&](std::string_view bytes) {
        reading::QuickWindow window;
        if (!quoted.Read(bytes))
            return window;
        window.outcome = reading::QuickWindow::Outcome::Read;
        const size_t whole = quoted.Count() / kEntryFields * kEntryFields;
        // The records' loop holds what it looks at by value, at hand.
        quoted.EachField(kCommandField, kEntryFields,
                         [&, whole, isCommand](std::string_view recorded, size_t index) {
                             if (index >= whole || !isCommand(recorded))
                                 return true;
                             found = true;
                             lookup.storeId = quoted.Field(index - kCommandField + kStoreIdField);
                             window.outcome = reading::QuickWindow::Outcome::Stopped;
                             return false;
                         });
        window.cut = whole < quoted.Count();
        // A record cut at the end is read again from its first field's open quote.
        window.keepFrom = window.cut
                              ? static_cast<size_t>(quoted.Field(whole).data() - 1 - bytes.data())
                              : bytes.size();
        return window;
    };
    return ScanConfig(file, take, quick);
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
    const ConfigScan scan = IsDrivePath(command)
                                ? ScanForCommand<true>(file, command, lookup, found)
                                : ScanForCommand<false>(file, command, lookup, found);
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
