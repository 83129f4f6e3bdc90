// The launcher's scan for its command: apart from Quilldesk's reading, conversion and writing,
// which Quillstart does not link.

#include "config_scan.h"

#include "block_reader.h"
#include "config_file.h"
#include "field_reader.h"
#include "platform/input_file.h"

namespace core {

using namespace platform;

namespace {

constexpr int kEntryFields = 5;

// Upper-casing in the C locale, which is the one the programs run in.
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The launcher's comparisons ignore case: both sides upper-cased. Commands of one configuration
// often share their folders, so the comparison starts at the end.
bool SameUpperCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = a.size(); i > 0; --i)
        if (a[i - 1] != b[i - 1] && UpperAscii(a[i - 1]) != UpperAscii(b[i - 1]))
            return false;
    return true;
}

// Scans one window: decides the lookup and gives false, or gives true with keepFrom set to where
// the record that runs on past the window begins.
bool ScanWindow(const BlockReader& windows, const std::string& command, bool& headerRead,
                CommandLookup& lookup, size_t& keepFrom) {
    const std::string_view bytes = windows.Bytes();
    FieldReader reader(bytes);
    const auto runsOn = [&](const char* from) {
        if (windows.Last() || reader.Damaged())
            return false;
        keepFrom = static_cast<size_t>(from - bytes.data());
        return true;
    };
    if (!headerRead) {
        std::string_view name, version;
        const bool whole = reader.Next(name) && reader.Next(version);
        if (!whole && runsOn(bytes.data()))
            return true;
        if (!whole || !SameUpperCase(version, kVersionField)) {
            lookup.result = LookupResult::OldVersion;
            return false;
        }
        headerRead = true;
    }
    // Only the command and the StoreId of each record are looked at, in place.
    std::string_view fields[kEntryFields];
    for (;;) {
        const char* const start = reader.Position();
        int got = reader.NextUsualRecord(fields, kEntryFields) ? kEntryFields : 0;
        while (got < kEntryFields && reader.Next(fields[got]))
            ++got;
        if (got < kEntryFields) {
            if (runsOn(start))
                return true;
            lookup.cutShort = got > 0 || reader.Damaged();
            lookup.result = LookupResult::NotRegistered;
            return false;
        }
        if (SameUpperCase(fields[1], command)) {
            lookup.result = LookupResult::Found;
            lookup.storeId = fields[3];
            return false;
        }
    }
}

} // namespace

CommandLookup FindCommandInConfig(const std::string& path, const std::string& command) {
    CommandLookup lookup;
    InputFile file(path);
    if (!file.IsOpen()) {
        lookup.result = LookupResult::CannotRead;
        return lookup;
    }
    BlockReader windows(file, kLongestRecord);
    bool headerRead = false;
    for (size_t keepFrom = 0;;) {
        switch (windows.Next(keepFrom)) {
        case WindowRead::Failed:
            lookup = {};
            lookup.result = LookupResult::CannotRead;
            return lookup;
        case WindowRead::RecordTooLong:
            // Damage, like a quote left open: a header that is damaged is no current one.
            lookup.result = headerRead ? LookupResult::NotRegistered : LookupResult::OldVersion;
            lookup.cutShort = headerRead;
            return lookup;
        case WindowRead::Ready:
            break;
        }
        if (!ScanWindow(windows, command, headerRead, lookup, keepFrom))
            return lookup;
    }
}

} // namespace core
