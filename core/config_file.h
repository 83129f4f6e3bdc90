#pragma once

#include "config_reading.h"

#include <cstddef>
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
    // As read: only three digits name stored copies (IsValidStoreId); any other text names none
    // in either program.
    std::string storeId;
    std::string wsock32Source;

    bool operator==(const ApplicationEntry&) const = default;
};

// The format has no escape: a field holding a double quote, CR or LF cannot be read back.
bool IsWritableField(std::string_view field);

// What keeps a configuration from being written so that both programs read it back as it was.
enum class Unwritable {
    None,
    QuoteOrLineBreak, // a field holds a double quote, CR or LF
    TooLong,          // the header or an application's record is longer than kLongestRecord
};
Unwritable WhatCannotBeWritten(const std::string& name,
                               const std::vector<ApplicationEntry>& entries);

// Creates the file or replaces its whole contents through a new file and a rename, so a failed
// write leaves the old file whole. Each StoreId is written as held, so one read from a file keeps
// its text until its entry is changed, whatever its length. Returns 0 or a numbered error: 5 when
// WhatCannotBeWritten finds something, and then nothing is written.
[[nodiscard]] int WriteConfigFile(const std::string& path, const std::string& name,
                                  const std::vector<ApplicationEntry>& entries);

enum class VersionCheck {
    Current,        // already 1.1.001: nothing asked, nothing changed
    Damaged,        // the header, or a record of the older layout, is not as its layout has it:
                    // nothing asked, never rewritten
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
// Otherwise the name and the entries are empty, and gate and error say why: Damaged, Declined or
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

// Reads a whole configuration, with the version gate: a header that Quillstart reads as current
// is read at once; the older layout and another version call CheckConfigVersion once, then the
// file is read again if it was converted; any other header is damage.
[[nodiscard]] ConfigReading ReadConfigFile(const std::string& path);

// Takes each application as it is read.
using EntrySink = std::function<void(ApplicationEntry&& entry)>;

// The same, reading the file a window of lines at a time, with each application handed to each
// as soon as it is read rather than kept in the reading's entries. Those handed on before a
// reading that is not good are to be dropped.
[[nodiscard]] ConfigReading ReadConfigFile(const std::string& path, const EntrySink& each);

// Works out the file's version and, when it is the older layout or another version, asks the
// user whether to convert it and does so on Yes. A damaged file is not asked about.
[[nodiscard]] VersionCheckResult CheckConfigVersion(const std::string& path);

} // namespace core
