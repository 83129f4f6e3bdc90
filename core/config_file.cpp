#include "config_file.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cstring>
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

// The first of c in [p, end), or end.
const char* Find(const char* p, const char* end, char c) {
    const void* found = std::memchr(p, c, static_cast<size_t>(end - p));
    return found != nullptr ? static_cast<const char*>(found) : end;
}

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

// Looked for once per line, several bytes at a time: the launcher scans the whole
// configuration up to its command at every application start.
const char* FieldReader::NextLineEnd(const char* from) {
    const char* const lineFeed = Find(from, end_, '\n');
    lineEnd_ = Find(from, lineFeed, '\r');
    return lineEnd_;
}

bool FieldReader::Next(std::string& field) {
    std::string_view text;
    const bool taken = Next(text);
    field.assign(text);
    return taken;
}

bool FieldReader::Skip() {
    std::string_view text;
    return Next(text);
}

// Works on a copy of the position, which stores into the field cannot change.
bool FieldReader::TakeField(std::string_view& field) {
    const char* p = pos_;
    // Blanks, tabs and line ends all lie at or below the blank, and a field seldom starts there.
    while (p < end_ && *p <= ' ' && (*p == ' ' || *p == '\t' || IsLineEnd(*p)))
        ++p;
    if (p == end_) {
        pos_ = p;
        field = {};
        return false;
    }
    const char* const begin = p;
    if (*begin == ',') {
        pos_ = begin + 1;
        field = {};
        return true;
    }
    if (*begin != '"') {
        // An unquoted field loses its trailing blanks; it begins with a byte that is none.
        const char* const stop = Find(begin + 1, LineEnd(begin), ',');
        pos_ = AfterDelimiter(stop);
        const char* last = stop;
        while (last[-1] == ' ' || last[-1] == '\t')
            --last;
        field = {begin, static_cast<size_t>(last - begin)};
        return true;
    }
    // Records are lines: a quote still open at the line end is damage, not a longer field. The
    // field keeps what it holds up to the damage: the header's version is read that way.
    const char* const close = Find(begin + 1, LineEnd(begin), '"');
    field = {begin + 1, static_cast<size_t>(close - begin - 1)};
    if (close == end_ || *close != '"') {
        pos_ = close == end_ ? end_ : close + 1;
        damaged_ = true;
        return false;
    }
    // Anything between the closing quote and the comma or line end is dropped. Usually the comma
    // follows at once.
    p = close + 1;
    pos_ = p < end_ && *p == ',' ? p + 1 : AfterDelimiter(Find(p, LineEnd(p), ','));
    return true;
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

CommandLookup FindCommandInConfig(const std::string& path, const std::string& command) {
    CommandLookup lookup;
    const MappedFile file(path);
    if (!file.IsOpen()) {
        lookup.result = LookupResult::CannotRead;
        return lookup;
    }
    FieldReader reader(file.Bytes());
    std::string_view name, version;
    if (!reader.Next(name) || !reader.Next(version) || !SameUpperCase(version, kVersionField)) {
        lookup.result = LookupResult::OldVersion;
        return lookup;
    }
    // Only the command and the StoreId of each record are looked at, in place.
    std::string_view fields[kEntryFields];
    for (;;) {
        int got = 0;
        while (got < kEntryFields && reader.Next(fields[got]))
            ++got;
        if (got < kEntryFields) {
            lookup.cutShort = got > 0 || reader.Damaged();
            lookup.result = LookupResult::NotRegistered;
            return lookup;
        }
        if (SameUpperCase(fields[1], command)) {
            lookup.result = LookupResult::Found;
            lookup.storeId = fields[3];
            return lookup;
        }
    }
}

} // namespace core
