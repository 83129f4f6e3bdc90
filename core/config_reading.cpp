#include "config_reading.h"

#include "block_reader.h"
#include "field_reader.h"
#include "platform/upper_case.h"

namespace core {

using namespace platform;

namespace {

constexpr int kEntryFields = 5;
constexpr int kOldEntryFields = 4;

enum class RecordsEnd {
    AtEnd,     // the input ended after a whole record, or after blank lines
    CutShort,  // an incomplete, damaged or too long record
    Misshapen, // a record whose fields do not stand on their own line, where that is checked
    Stopped,   // the taker ended the reading
    Failed,    // a read failed
};

// Reads records of count fields from `from` in the window in hand on, each whole one handed to
// take; fields are taken in place, so a damaged record costs nothing. A record that runs on past
// a window is read again from the start of its line in the next.
RecordsEnd ReadRecords(BlockReader& windows, size_t from, int count, bool linesChecked,
                       const RecordTaker& take) {
    for (;;) {
        const std::string_view bytes = windows.Bytes();
        FieldReader reader(bytes.substr(from));
        size_t keepFrom = 0;
        for (;;) {
            const char* const start = reader.SkipBlankLines();
            std::string_view fields[kEntryFields];
            int got = reader.NextUsualRecord(fields, count) ? count : 0;
            bool ownLine = true;
            while (got < count && reader.Next(fields[got])) {
                ownLine = ownLine && reader.LineEnded() == (got == count - 1);
                ++got;
            }
            if (got == count) {
                if (linesChecked && !ownLine)
                    return RecordsEnd::Misshapen;
                if (!take(fields, count))
                    return RecordsEnd::Stopped;
                continue;
            }
            if (windows.Last() || reader.Damaged())
                return got > 0 || reader.Damaged() ? RecordsEnd::CutShort : RecordsEnd::AtEnd;
            keepFrom = static_cast<size_t>(start - bytes.data());
            break;
        }
        switch (windows.Next(keepFrom)) {
        case WindowRead::Failed:
            return RecordsEnd::Failed;
        case WindowRead::RecordTooLong:
            return RecordsEnd::CutShort;
        case WindowRead::Ready:
            from = 0;
            break;
        }
    }
}

bool IsVersionField(std::string_view field) {
    constexpr std::string_view kPrefix = "VER: ";
    return field.size() >= kPrefix.size() &&
           SameUpperCase(field.substr(0, kPrefix.size()), kPrefix);
}

// Reads the header from the start of the window in hand into scan, with recordsFrom where the
// records begin; false when the header runs on past the window.
bool ReadHeader(const BlockReader& windows, ConfigScan& scan, size_t& recordsFrom) {
    const std::string_view bytes = windows.Bytes();
    FieldReader reader(bytes);
    const auto runsOn = [&] { return !windows.Last() && !reader.Damaged(); };
    std::string_view name, version;
    if (!reader.Next(name)) {
        if (runsOn())
            return false;
        scan.header = reader.Damaged() ? HeaderKind::Damaged : HeaderKind::Empty;
        return true;
    }
    // A name alone on its line begins the older layout, whose first record follows.
    const bool nameAlone = reader.LineEnded();
    const char* const afterName = reader.Position();
    const bool versioned = reader.Next(version);
    if (!versioned && runsOn())
        return false;
    scan.name = name;
    recordsFrom = static_cast<size_t>(reader.Position() - bytes.data());
    if (versioned && SameUpperCase(version, kVersionField)) {
        scan.header = HeaderKind::Current;
        scan.version = kCurrentVersion;
    } else if (nameAlone && !reader.Damaged()) {
        scan.header = HeaderKind::Old;
        scan.version = kOldVersion;
        recordsFrom = static_cast<size_t>(afterName - bytes.data());
    } else if (versioned && IsVersionField(version)) {
        scan.header = HeaderKind::OtherVersion;
        scan.version = version.substr(5);
    } else {
        scan.header = HeaderKind::Damaged;
    }
    return true;
}

} // namespace

ConfigScan ScanConfig(InputFile& file, const RecordTaker& take) {
    ConfigScan scan;
    BlockReader windows(file, kLongestRecord);
    size_t recordsFrom = 0;
    for (bool whole = false; !whole;) {
        // A header that runs on past the window is read again from the start of the next.
        switch (windows.Next(0)) {
        case WindowRead::Failed:
            scan.failed = true;
            return scan;
        case WindowRead::RecordTooLong:
            scan.header = HeaderKind::Damaged;
            return scan;
        case WindowRead::Ready:
            break;
        }
        whole = ReadHeader(windows, scan, recordsFrom);
    }
    if (scan.header != HeaderKind::Current && scan.header != HeaderKind::Old)
        return scan;
    // The older layout is only taken for what it is when every record is as it has them.
    const bool old = scan.header == HeaderKind::Old;
    switch (ReadRecords(windows, recordsFrom, old ? kOldEntryFields : kEntryFields, old, take)) {
    case RecordsEnd::AtEnd:
    case RecordsEnd::Stopped:
        break;
    case RecordsEnd::CutShort:
        if (old)
            scan.header = HeaderKind::Damaged;
        scan.cutShort = !old;
        break;
    case RecordsEnd::Misshapen:
        scan.header = HeaderKind::Damaged;
        break;
    case RecordsEnd::Failed:
        scan.failed = true;
        break;
    }
    return scan;
}

} // namespace core
