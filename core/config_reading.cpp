#include "config_reading.h"

#include "platform/upper_case.h"

namespace core {

using namespace platform;

namespace {

bool IsVersionField(std::string_view field) {
    constexpr std::string_view kPrefix = "VER: ";
    return field.size() >= kPrefix.size() &&
           SameUpperCase(field.substr(0, kPrefix.size()), kPrefix);
}

// Reads the header from the start of the window in hand into scan, with recordsFrom where the
// records begin; false when the header runs on past the window.
bool ReadHeaderInWindow(const BlockReader& windows, ConfigScan& scan, size_t& recordsFrom) {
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

namespace reading {

bool ReadHeader(BlockReader& windows, ConfigScan& scan, size_t& recordsFrom) {
    for (bool whole = false; !whole;) {
        // A header that runs on past the window is read again from the start of the next.
        switch (windows.Next(0)) {
        case WindowRead::Failed:
            scan.failed = true;
            return false;
        case WindowRead::RecordTooLong:
            scan.header = HeaderKind::Damaged;
            return false;
        case WindowRead::Ready:
            break;
        }
        whole = ReadHeaderInWindow(windows, scan, recordsFrom);
    }
    return scan.header == HeaderKind::Current || scan.header == HeaderKind::Old;
}

void EndScan(ConfigScan& scan, RecordsEnd end) {
    // The older layout is only taken for what it is when every record is as it has them.
    const bool old = scan.header == HeaderKind::Old;
    switch (end) {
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
}

} // namespace reading

} // namespace core
