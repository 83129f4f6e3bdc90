#include "config_file.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/input_file.h"
#include "platform/msgbox.h"

#include <array>

namespace core {

using namespace platform;

namespace {

constexpr int kEntryFields = 5;

using HeaderFields = std::array<const std::string*, 2>;
using EntryFields = std::array<const std::string*, kEntryFields>;

EntryFields FieldsOf(const ApplicationEntry& e) {
    return {&e.name, &e.command, &e.winsockSource, &e.storeId, &e.wsock32Source};
}

template <size_t N> std::string Record(const std::array<const std::string*, N>& fields) {
    std::string line;
    for (const std::string* field : fields) {
        if (!line.empty())
            line += ',';
        line += '"' + *field + '"';
    }
    return line + "\r\n";
}

template <size_t N> Unwritable RecordFault(const std::array<const std::string*, N>& fields) {
    size_t length = 3 * N; // the quotes and the commas, and the line end's first byte
    for (const std::string* field : fields) {
        if (!IsWritableField(*field))
            return Unwritable::QuoteOrLineBreak;
        length += field->size();
    }
    return length > kLongestRecord ? Unwritable::TooLong : Unwritable::None;
}

// Writes the current layout with the StoreIds exactly as given; a record that could not be read
// back as it was stops the write before anything reaches the disk.
int WriteRecords(const std::string& path, const std::string& name,
                 const std::vector<ApplicationEntry>& entries) {
    if (WhatCannotBeWritten(name, entries) != Unwritable::None)
        return ErrInvalidArgument;
    const std::string versionField = kVersionField;
    std::string bytes = Record(HeaderFields{&name, &versionField});
    for (const ApplicationEntry& e : entries)
        bytes += Record(FieldsOf(e));
    return WriteFileReplacing(path, bytes);
}

// 0 when the file may be read as a configuration; otherwise the error, and the refusal when it
// is one. It is opened without blocking, so a pipe is refused rather than waited on, and a
// device is never read.
int Refusal(const InputFile& file, ConfigRefusal& refused) {
    if (!file.IsOpen()) {
        if (file.Failure() == InputFailure::NotRegularFile)
            refused = ConfigRefusal::NotRegularFile;
        return file.Failure() == InputFailure::Missing ? ErrFileNotFound : ErrPathFileAccess;
    }
    if (file.Size() > kConfigFileBound) {
        refused = ConfigRefusal::TooLarge;
        return ErrPathFileAccess;
    }
    return ErrNone;
}

// The one reading of the file, with its error: 0, a refusal's, 57 for a failed read, or 62 for a
// file without any field.
int Scan(const std::string& path, const RecordTaker& take, ConfigScan& scan,
         ConfigRefusal& refused) {
    InputFile file(path);
    if (const int error = Refusal(file, refused); error != ErrNone)
        return error;
    scan = ScanConfig(file, take);
    if (scan.failed)
        return ErrDeviceIO;
    return scan.header == HeaderKind::Empty ? ErrInputPastEnd : ErrNone;
}

std::string IncorrectVersionText() {
    return std::string("This configuration file version is not supported by this version of "
                       "Quillet. You can convert this version to the current version. Conversion "
                       "alows you to expeirence new features that come with new versions of "
                       "Quillet.") +
           vbCrLf + "Would you like to convert this configuration file to the new version?" +
           vbCrLf + vbCrLf + "NOTE: If you choose not to convert now, errors will occur.";
}

// 1.0.001 to 1.1.001: the four-field records gain an empty wsock32 source, their StoreIds carried
// over unchanged. Only a file that still reads as the older layout is rewritten.
int ConvertFromOldVersion(const std::string& path) {
    std::vector<ApplicationEntry> entries;
    ConfigScan scan;
    ConfigRefusal refused = ConfigRefusal::None;
    const int error = Scan(
        path,
        [&entries](const std::string_view* f, int) {
            entries.push_back(
                {std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[3]), ""});
            return true;
        },
        scan, refused);
    if (error != ErrNone)
        return error;
    if (scan.header != HeaderKind::Old)
        return ErrInputPastEnd;
    return WriteRecords(path, scan.name, entries);
}

// No name and no entries: nothing of a file that failed to read is passed on.
ConfigReading FailedReading(int error, VersionCheck gate,
                            ConfigRefusal refused = ConfigRefusal::None) {
    ConfigReading reading;
    reading.error = error;
    reading.gate = gate;
    reading.refused = refused;
    return reading;
}

// Reads the file once, handing on each current record; header says which layout it has.
ConfigReading ReadOnce(const std::string& path, const EntrySink& each, VersionCheck gate,
                       HeaderKind& header) {
    ConfigScan scan;
    ConfigRefusal refused = ConfigRefusal::None;
    const int error = Scan(
        path,
        [&each](const std::string_view* f, int count) {
            if (count == kEntryFields)
                each({std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[3]),
                      std::string(f[4])});
            return true;
        },
        scan, refused);
    header = scan.header;
    if (error != ErrNone)
        return FailedReading(error, gate, refused);
    ConfigReading reading;
    reading.gate = gate;
    reading.name = std::move(scan.name);
    reading.cutShort = scan.cutShort;
    return reading;
}

} // namespace

bool IsWritableField(std::string_view field) {
    return field.find_first_of("\"\r\n") == std::string_view::npos;
}

Unwritable WhatCannotBeWritten(const std::string& name,
                               const std::vector<ApplicationEntry>& entries) {
    const std::string versionField = kVersionField;
    Unwritable worst = RecordFault(HeaderFields{&name, &versionField});
    for (const ApplicationEntry& e : entries)
        if (worst != Unwritable::QuoteOrLineBreak)
            if (const Unwritable fault = RecordFault(FieldsOf(e)); fault != Unwritable::None)
                worst = fault;
    return worst;
}

int WriteConfigFile(const std::string& path, const std::string& name,
                    const std::vector<ApplicationEntry>& entries) {
    return WriteRecords(path, name, entries);
}

ConfigReading ReadConfigFile(const std::string& path) {
    std::vector<ApplicationEntry> entries;
    ConfigReading reading = ReadConfigFile(
        path, [&entries](ApplicationEntry&& entry) { entries.push_back(std::move(entry)); });
    if (reading.Ok())
        reading.entries = std::move(entries);
    return reading;
}

// The version gate: a header that Quillstart reads as current is read at once; the older layout
// and another version go to CheckConfigVersion once, and the file is read again if it was
// converted; anything else is damage, never offered the conversion.
ConfigReading ReadConfigFile(const std::string& path, const EntrySink& each) {
    HeaderKind header = HeaderKind::Empty;
    ConfigReading reading = ReadOnce(path, each, VersionCheck::Current, header);
    if (reading.error != ErrNone || header == HeaderKind::Current)
        return reading;
    if (header == HeaderKind::Damaged)
        return FailedReading(ErrNone, VersionCheck::Damaged);
    // Records that were not converted are not in the current layout: none is read.
    const VersionCheckResult check = CheckConfigVersion(path);
    if (check.outcome != VersionCheck::Current && check.outcome != VersionCheck::Converted)
        return FailedReading(check.error, check.outcome);
    reading = ReadOnce(path, each, check.outcome, header);
    if (reading.error == ErrNone && header != HeaderKind::Current)
        return FailedReading(ErrNone, VersionCheck::Damaged);
    return reading;
}

VersionCheckResult CheckConfigVersion(const std::string& path) {
    VersionCheckResult result;
    ConfigScan scan;
    ConfigRefusal refused = ConfigRefusal::None;
    if (const int error = Scan(
            path, [](const std::string_view*, int) { return true; }, scan, refused);
        error != ErrNone) {
        result.outcome = VersionCheck::Failed;
        result.error = error;
        return result;
    }
    result.version = scan.version;
    switch (scan.header) {
    case HeaderKind::Current:
        return result;
    case HeaderKind::Damaged:
    case HeaderKind::Empty:
        result.outcome = VersionCheck::Damaged;
        return result;
    case HeaderKind::Old:
    case HeaderKind::OtherVersion:
        break;
    }
    if (MsgBox(IncorrectVersionText(), vbYesNo + vbQuestion, "Incorrect Version") == vbNo) {
        result.outcome = VersionCheck::Declined;
        return result;
    }
    // The one conversion step turns 1.0.001 into 1.1.001; another version has none.
    if (scan.header != HeaderKind::Old) {
        result.outcome = VersionCheck::UnknownVersion;
        return result;
    }
    if (const int error = ConvertFromOldVersion(path); error != ErrNone) {
        result.outcome = VersionCheck::Failed;
        result.error = error;
        return result;
    }
    result.outcome = VersionCheck::Converted;
    return result;
}

} // namespace core
