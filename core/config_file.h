#pragma once

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// One registered application: one record of a configuration file.
struct ApplicationEntry {
    std::string name;
    std::string command;
    std::string winsockSource;
    std::string storeId;
    std::string wsock32Source;

    bool operator==(const ApplicationEntry&) const = default;
};

inline constexpr const char* kVersionField = "VER: 1.1.001";
inline constexpr const char* kCurrentVersion = "1.1.001";
inline constexpr const char* kOldVersion = "1.0.001";

// A StoreId held in memory or written to a file is exactly three characters: a shorter text is
// padded on the right with blanks, a longer one is cut.
std::string FixedStoreId(const std::string& storeId);

// Takes fields one after the other, not line by line: a field is the text between its double
// quotes, ended by the comma or line end that follows. Fields run on across lines.
class FieldReader {
  public:
    // Reads these bytes in place; they must outlive the reader and the fields taken from it.
    explicit FieldReader(std::string_view bytes) : pos_(bytes.data()), end_(pos_ + bytes.size()) {}
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;

    // False at the end of the input. A quote still open at the end of its line marks the
    // input damaged and ends the reading.
    bool Next(std::string& field);
    // The same without a copy: the field points into the input. Most fields are a quoted text
    // followed at once by a comma or the line end; they are taken here, the others by TakeField.
    bool Next(std::string_view& field) {
        const char* const open = pos_;
        if (open == end_ || *open != '"')
            return TakeField(field);
        const char* const lineEnd = LineEnd(open);
        const char* const close = static_cast<const char*>(
            std::memchr(open + 1, '"', static_cast<size_t>(lineEnd - open - 1)));
        if (close == nullptr || close + 1 == end_ || (close[1] != ',' && close + 1 != lineEnd))
            return TakeField(field);
        field = {open + 1, static_cast<size_t>(close - open - 1)};
        pos_ = AfterDelimiter(close + 1);
        return true;
    }
    // The same, for a field whose text is not needed.
    bool Skip();
    // Takes count fields at once when they are all quoted, parted by "," alone, and the last one
    // ends its line. False, with nothing taken, when the record has any other form.
    bool NextUsualRecord(std::string_view* fields, int count);
    bool Damaged() const { return damaged_; }
    // Where the next field is looked for.
    const char* Position() const { return pos_; }

  private:
    // Takes any field from pos_, past the blanks and line ends before it.
    bool TakeField(std::string_view& field);
    // The first CR or LF from this byte on, or end_; looked for once per line.
    const char* LineEnd(const char* from) {
        return lineEnd_ != nullptr && lineEnd_ >= from ? lineEnd_ : NextLineEnd(from);
    }
    const char* NextLineEnd(const char* from);
    // Where the next field begins after this comma or line end: CR LF is one line end.
    const char* AfterDelimiter(const char* delimiter) const {
        if (delimiter == end_)
            return end_;
        if (*delimiter == '\r' && delimiter + 1 < end_ && delimiter[1] == '\n')
            return delimiter + 2;
        return delimiter + 1;
    }

    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    const char* lineEnd_ = nullptr;
    bool damaged_ = false;
};

// The format has no escape: a field holding a double quote, CR or LF cannot be read back.
bool IsWritableField(const std::string& field);

// Creates the file or replaces its whole contents through a new file and a rename, so a failed
// write leaves the old file whole. Returns 0 or a numbered error: 5 when the name or a field of
// an entry is not writable, and then nothing is written.
int WriteConfigFile(const std::string& path, const std::string& name,
                    const std::vector<ApplicationEntry>& entries);

enum class VersionCheck {
    Current,        // already 1.1.001: nothing asked, nothing changed
    Converted,      // the user answered Yes and the file was rewritten
    Declined,       // the user answered No: every byte stays as it was
    UnknownVersion, // the user answered Yes, but no conversion step applies
    Failed,         // reading or rewriting failed; the file stays as it was
};

struct VersionCheckResult {
    VersionCheck outcome = VersionCheck::Current;
    std::string version; // the version the file had
    int error = 0;       // with Failed
};

// The largest configuration Quilldesk reads: 99,999 entries, each a name of 255 bytes and three
// paths of 512 bytes, make about 181 MB. A file over it is refused unread, so that no file costs
// more memory than this.
inline constexpr long long kConfigFileBound = 512LL * 1024 * 1024;

// Why a file was refused before anything was read.
enum class ConfigRefusal {
    None,
    NotRegularFile, // a pipe, a device or a folder, which may never end
    TooLarge,       // over kConfigFileBound
};

// A read is good only when error is 0 and the gate let the file through (Current or Converted).
// Otherwise the name and the entries are empty, and gate and error say why: Declined or
// UnknownVersion with error 0, Failed with the conversion's error, or Current with the file's
// own error.
struct ConfigReading {
    int error = 0; // 0, or 53 no file, 75 cannot be opened or refused, 62 empty file, or Failed's
    ConfigRefusal refused = ConfigRefusal::None; // with 75
    VersionCheck gate = VersionCheck::Current; // what the version gate did; Current when not asked
    bool cutShort = false; // the last record was incomplete or damaged and is left out
    std::string name;
    std::vector<ApplicationEntry> entries;

    bool Ok() const {
        return error == 0 && (gate == VersionCheck::Current || gate == VersionCheck::Converted);
    }
};

// Reads a whole configuration, with the version gate: a header that is not exactly the current
// version field calls CheckConfigVersion once, then the file is read again if it was converted.
ConfigReading ReadConfigFile(const std::string& path);

// Takes each application as it is read.
using EntrySink = std::function<void(ApplicationEntry&& entry)>;

// The same, reading the file a window of lines at a time, with each application handed to each
// as soon as it is read rather than kept in the reading's entries. Those handed on before a
// reading that is not good are to be dropped.
ConfigReading ReadConfigFile(const std::string& path, const EntrySink& each);

// Works out the file's version and, when it is not the current one, asks the user whether to
// convert it and does so on Yes.
VersionCheckResult CheckConfigVersion(const std::string& path);

// The longest record the launcher's scan reads, from its first byte to the end of its last line:
// several times five fields of the longest path. A record that reaches it is taken as damaged.
inline constexpr size_t kLongestRecord = 64 * 1024;

enum class LookupResult {
    Found,         // storeId holds the first matching record's StoreId
    OldVersion,    // the header's version field, upper-cased, is not the current one
    NotRegistered, // no whole record has the command
    CannotRead,    // the file is missing, is not a regular file, or could not be opened
};

struct CommandLookup {
    LookupResult result = LookupResult::NotRegistered;
    std::string storeId;
    bool cutShort = false; // the scan ended at an incomplete, damaged or too long record
};

// The launcher's scan: reads the header, then records only up to the first one whose command
// equals the given command, ignoring case.
CommandLookup FindCommandInConfig(const std::string& path, const std::string& command);

} // namespace core
