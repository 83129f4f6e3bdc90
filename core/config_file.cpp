#include "config_file.h"

#include "block_reader.h"
#include "field_reader.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/input_file.h"
#include "platform/msgbox.h"

#include <algorithm>

namespace core {

using namespace platform;

namespace {

constexpr int kEntryFields = 5;
constexpr int kOldEntryFields = 4;

std::string Quoted(const std::string& field) {
    return '"' + field + '"';
}

std::string Record(std::initializer_list<const std::string*> fields) {
    std::string line;
    for (const std::string* field : fields) {
        if (!line.empty())
            line += ',';
        line += Quoted(*field);
    }
    return line + "\r\n";
}

// Writes the current layout with the StoreIds exactly as given; a field that could not be read
// back stops the write before anything reaches the disk.
int WriteRecords(const std::string& path, const std::string& name,
                 const std::vector<ApplicationEntry>& entries) {
    const std::string versionField = kVersionField;
    if (!IsWritableField(name))
        return ErrInvalidArgument;
    std::string bytes = Record({&name, &versionField});
    for (const ApplicationEntry& e : entries) {
        const auto fields = {&e.name, &e.command, &e.winsockSource, &e.storeId, &e.wsock32Source};
        for (const std::string* field : fields)
            if (!IsWritableField(*field))
                return ErrInvalidArgument;
        bytes += Record(fields);
    }
    return WriteFileReplacing(path, bytes);
}

// Reads up to count fields, as texts or in place; gives how many were whole.
template <typename Field> int ReadFields(FieldReader& reader, Field* fields, int count) {
    for (int i = 0; i < count; ++i)
        if (!reader.Next(fields[i]))
            return i;
    return count;
}

// A configuration's bytes, read whole when it is a regular file within the bound. It is opened
// without blocking, so a pipe is refused rather than waited on, and a device is never read.
struct ConfigBytes {
    int error = ErrNone;
    ConfigRefusal refused = ConfigRefusal::None;
    std::string bytes;
};

// 0 when the file may be read as a configuration; otherwise the error, and the refusal when it
// is one.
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

ConfigBytes ReadConfigBytes(const std::string& path) {
    ConfigBytes read;
    InputFile file(path);
    if (read.error = Refusal(file, read.refused); read.error != ErrNone)
        return read;
    // As far as its size at the open: a file that grows meanwhile is read no further.
    read.bytes.resize(static_cast<size_t>(file.Size()));
    const ssize_t got = file.Read(read.bytes.data(), read.bytes.size());
    if (got < 0) {
        read.error = ErrDeviceIO;
        read.bytes.clear();
        return read;
    }
    read.bytes.resize(static_cast<size_t>(got));
    return read;
}

std::string_view FirstLine(std::string_view bytes) {
    return bytes.substr(0, std::min(bytes.find('\r'), bytes.find('\n')));
}

// The header carries a version field when its first line holds a quote, comma, quote.
std::string VersionOfFirstLine(std::string_view line) {
    if (line.find("\",\"") == std::string_view::npos)
        return kOldVersion;
    FieldReader reader(line);
    std::string fields[2];
    ReadFields(reader, fields, 2);
    return fields[1].size() > 5 ? fields[1].substr(5) : std::string();
}

std::string IncorrectVersionText() {
    return std::string("This configuration file version is not supported by this version of "
                       "Quillet. You can convert this version to the current version. Conversion "
                       "alows you to expeirence new features that come with new versions of "
                       "Quillet.") +
           vbCrLf + "Would you like to convert this configuration file to the new version?" +
           vbCrLf + vbCrLf + "NOTE: If you choose not to convert now, errors will occur.";
}

// 1.0.001 to 1.1.001: the four-field records gain an empty wsock32 source. A file whose records
// do not come out whole is left alone rather than rewritten without its last application.
int ConvertFromOldVersion(const std::string& path) {
    const ConfigBytes file = ReadConfigBytes(path);
    if (file.error != ErrNone)
        return file.error;
    FieldReader reader(file.bytes);
    std::string name;
    if (!reader.Next(name))
        return ErrInputPastEnd;
    std::vector<ApplicationEntry> entries;
    for (;;) {
        std::string_view f[kOldEntryFields];
        const int got = ReadFields(reader, f, kOldEntryFields);
        if (got == 0 && !reader.Damaged())
            break;
        if (got < kOldEntryFields)
            return ErrInputPastEnd;
        entries.push_back(
            {std::string(f[0]), std::string(f[1]), std::string(f[2]), std::string(f[3]), ""});
    }
    return WriteRecords(path, name, entries);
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

// The header's name and version field, with the version of a file that ends before it taken as
// the old one, and recordsFrom where the records begin in the window in hand; false when a read
// failed. A window holds a whole file within the bound, so no record is ever too long for it.
bool ReadHeader(BlockReader& windows, std::string& name, std::string& version, bool& named,
                size_t& recordsFrom) {
    for (;;) {
        // A header that runs on past the window is read again from the start of the next.
        if (windows.Next(0) != WindowRead::Ready)
            return false;
        FieldReader reader(windows.Bytes());
        named = reader.Next(name);
        const bool versioned = named && reader.Next(version);
        if (!versioned && !windows.Last() && !reader.Damaged())
            continue;
        if (!versioned)
            version = std::string("VER: ") + kOldVersion;
        recordsFrom = static_cast<size_t>(reader.Position() - windows.Bytes().data());
        return true;
    }
}

// The records after the header, each handed on as soon as it is whole: fields are taken in place
// and copied only into whole records, so a damaged one costs nothing. The window in hand holds
// the first of them from keepFrom on; a record that runs on past a window is read again from the
// start of the next.
ConfigReading ReadRecords(BlockReader& windows, size_t keepFrom, ConfigReading reading,
                          const EntrySink& each) {
    for (size_t from = keepFrom;; from = 0) {
        const std::string_view bytes = windows.Bytes();
        FieldReader reader(bytes.substr(from));
        for (;;) {
            const char* const start = reader.Position();
            std::string_view f[kEntryFields];
            int got = reader.NextUsualRecord(f, kEntryFields) ? kEntryFields : 0;
            while (got < kEntryFields && reader.Next(f[got]))
                ++got;
            if (got == kEntryFields) {
                each({std::string(f[0]), std::string(f[1]), std::string(f[2]),
                      FixedStoreId(std::string(f[3])), std::string(f[4])});
                continue;
            }
            if (windows.Last() || reader.Damaged()) {
                reading.cutShort = got > 0 || reader.Damaged();
                return reading;
            }
            keepFrom = static_cast<size_t>(start - bytes.data());
            break;
        }
        if (windows.Next(keepFrom) != WindowRead::Ready)
            return FailedReading(ErrDeviceIO, reading.gate);
    }
}

} // namespace

std::string FixedStoreId(const std::string& storeId) {
    std::string fixed = storeId.substr(0, 3);
    fixed.resize(3, ' ');
    return fixed;
}

bool IsWritableField(const std::string& field) {
    return field.find_first_of("\"\r\n") == std::string::npos;
}

int WriteConfigFile(const std::string& path, const std::string& name,
                    const std::vector<ApplicationEntry>& entries) {
    std::vector<ApplicationEntry> fixed = entries;
    for (ApplicationEntry& entry : fixed)
        entry.storeId = FixedStoreId(entry.storeId);
    return WriteRecords(path, name, fixed);
}

ConfigReading ReadConfigFile(const std::string& path) {
    std::vector<ApplicationEntry> entries;
    ConfigReading reading = ReadConfigFile(
        path, [&entries](ApplicationEntry&& entry) { entries.push_back(std::move(entry)); });
    if (reading.Ok())
        reading.entries = std::move(entries);
    return reading;
}

ConfigReading ReadConfigFile(const std::string& path, const EntrySink& each) {
    VersionCheck gate = VersionCheck::Current;
    for (bool gatePassed = false;; gatePassed = true) {
        {
            InputFile file(path);
            ConfigRefusal refused = ConfigRefusal::None;
            if (const int error = Refusal(file, refused); error != ErrNone)
                return FailedReading(error, gate, refused);
            BlockReader windows(file, static_cast<size_t>(kConfigFileBound));
            ConfigReading reading;
            reading.gate = gate;
            std::string version;
            bool named = false;
            size_t recordsFrom = 0;
            if (!ReadHeader(windows, reading.name, version, named, recordsFrom))
                return FailedReading(ErrDeviceIO, gate);
            if (!named)
                return FailedReading(ErrInputPastEnd, gate);
            if (version == kVersionField || gatePassed)
                return ReadRecords(windows, recordsFrom, std::move(reading), each);
        }
        // Records that were not converted are not in the current layout: none is read.
        const VersionCheckResult check = CheckConfigVersion(path);
        if (check.outcome != VersionCheck::Current && check.outcome != VersionCheck::Converted)
            return FailedReading(check.error, check.outcome);
        gate = check.outcome;
    }
}

VersionCheckResult CheckConfigVersion(const std::string& path) {
    VersionCheckResult result;
    {
        const ConfigBytes file = ReadConfigBytes(path);
        if (file.error != ErrNone || file.bytes.empty()) {
            result.outcome = VersionCheck::Failed;
            result.error = file.error != ErrNone ? file.error : ErrInputPastEnd;
            return result;
        }
        result.version = VersionOfFirstLine(FirstLine(file.bytes));
    }
    if (result.version == kCurrentVersion)
        return result;

    if (MsgBox(IncorrectVersionText(), vbYesNo + vbQuestion, "Incorrect Version") == vbNo) {
        result.outcome = VersionCheck::Declined;
        return result;
    }
    // Each step turns one version into the next; a version with no step ends the loop.
    for (std::string version = result.version; version != kCurrentVersion;) {
        if (version != kOldVersion) {
            result.outcome = VersionCheck::UnknownVersion;
            return result;
        }
        if (const int error = ConvertFromOldVersion(path); error != ErrNone) {
            result.outcome = VersionCheck::Failed;
            result.error = error;
            return result;
        }
        version = kCurrentVersion;
    }
    result.outcome = VersionCheck::Converted;
    return result;
}

} // namespace core
