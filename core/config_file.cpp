#include "config_file.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/msgbox.h"

#include <fstream>
#include <sstream>

namespace core {

using namespace platform;

namespace {

constexpr int kEntryFields = 5;
constexpr int kOldEntryFields = 4;

bool IsLineEnd(int c) {
    return c == '\r' || c == '\n';
}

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

// Reads up to count fields; gives how many were whole.
int ReadFields(FieldReader& reader, std::string* fields, int count) {
    for (int i = 0; i < count; ++i)
        if (!reader.Next(fields[i]))
            return i;
    return count;
}

int OpenError(const std::string& path) {
    return FileExists(path) ? ErrPathFileAccess : ErrFileNotFound;
}

std::string FirstLine(std::istream& in) {
    std::string line;
    for (int c = in.get(); c != EOF && !IsLineEnd(c); c = in.get())
        line += static_cast<char>(c);
    return line;
}

// The header carries a version field when its first line holds a quote, comma, quote.
std::string VersionOfFirstLine(const std::string& line) {
    if (line.find("\",\"") == std::string::npos)
        return kOldVersion;
    std::istringstream header(line);
    FieldReader reader(header);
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
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return OpenError(path);
    FieldReader reader(in);
    std::string name;
    if (!reader.Next(name))
        return ErrInputPastEnd;
    std::vector<ApplicationEntry> entries;
    for (;;) {
        std::string f[kOldEntryFields];
        const int got = ReadFields(reader, f, kOldEntryFields);
        if (got == 0 && !reader.Damaged())
            break;
        if (got < kOldEntryFields)
            return ErrInputPastEnd;
        entries.push_back({f[0], f[1], f[2], f[3], ""});
    }
    in.close();
    return WriteRecords(path, name, entries);
}

// No name and no entries: nothing of a file that failed to read is passed on.
ConfigReading FailedReading(int error, VersionCheck gate) {
    ConfigReading reading;
    reading.error = error;
    reading.gate = gate;
    return reading;
}

} // namespace

std::string FixedStoreId(const std::string& storeId) {
    std::string fixed = storeId.substr(0, 3);
    fixed.resize(3, ' ');
    return fixed;
}

FieldReader::FieldReader(std::istream& in) {
    char block[16 * 1024];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        owned_.append(block, static_cast<size_t>(in.gcount()));
    pos_ = owned_.data();
    end_ = pos_ + owned_.size();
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
    VersionCheck gate = VersionCheck::Current;
    for (bool gatePassed = false;; gatePassed = true) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return FailedReading(OpenError(path), gate);
        FieldReader reader(in);
        ConfigReading reading;
        reading.gate = gate;
        std::string version;
        if (!reader.Next(reading.name))
            return FailedReading(ErrInputPastEnd, gate);
        if (!reader.Next(version))
            version = std::string("VER: ") + kOldVersion;
        if (version != kVersionField && !gatePassed) {
            in.close();
            // Records that were not converted are not in the current layout: none is read.
            const VersionCheckResult check = CheckConfigVersion(path);
            if (check.outcome != VersionCheck::Current && check.outcome != VersionCheck::Converted)
                return FailedReading(check.error, check.outcome);
            gate = check.outcome;
            continue;
        }
        for (;;) {
            std::string f[kEntryFields];
            const int got = ReadFields(reader, f, kEntryFields);
            if (got < kEntryFields) {
                reading.cutShort = got > 0 || reader.Damaged();
                return reading;
            }
            reading.entries.push_back({f[0], f[1], f[2], FixedStoreId(f[3]), f[4]});
        }
    }
}

VersionCheckResult CheckConfigVersion(const std::string& path) {
    VersionCheckResult result;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            result.outcome = VersionCheck::Failed;
            result.error = OpenError(path);
            return result;
        }
        if (in.peek() == EOF) {
            result.outcome = VersionCheck::Failed;
            result.error = ErrInputPastEnd;
            return result;
        }
        result.version = VersionOfFirstLine(FirstLine(in));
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
