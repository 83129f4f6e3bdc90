#pragma once

// The one reading of a configuration file that Quilldesk and Quillstart share: the header as
// Quillstart reads it, then the records, a window of lines at a time.

#include "platform/input_file.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace core {

inline constexpr const char* kVersionField = "VER: 1.1.001";
inline constexpr const char* kCurrentVersion = "1.1.001";
inline constexpr const char* kOldVersion = "1.0.001";

// The longest record that either program reads, from its first line's first byte to the end of
// its last line, the line end's first byte included: several times five fields of the longest
// path. Blank lines before a record are no part of it. A longer record is damage, and Quilldesk
// writes none.
inline constexpr size_t kLongestRecord = 64 * 1024;

// The header, read the field reader's way with the version field upper-cased.
enum class HeaderKind {
    Current,      // the second field, upper-cased, is "VER: 1.1.001"
    Old,          // the 1.0.001 layout: a name alone on its line, then records of four fields,
                  // each on a line of its own
    OtherVersion, // a version field "VER: " with another version after it
    Damaged,      // anything else: a quote left open, a false version field, a record too long,
                  // or an older layout whose records are not as it has them
    Empty,        // no field at all
};

struct ConfigScan {
    HeaderKind header = HeaderKind::Empty;
    std::string name;
    std::string version;   // the version number: the old one for the older layout
    bool cutShort = false; // the current records ended at an incomplete, damaged or too long one
    bool failed = false;   // a read failed
};

// Takes the fields of each whole record: five of a current one, four of the older layout's. It
// gives false to end the reading. A reference to the caller's function, which outlives the scan:
// Quillstart calls it for every record before its own, at each start.
class RecordTaker {
  public:
    template <class Take,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<Take>, RecordTaker>>>
    RecordTaker(Take&& take)
        : take_(const_cast<void*>(static_cast<const void*>(&take))),
          call_([](void* t, const std::string_view* fields, int count) {
              return (*static_cast<std::remove_reference_t<Take>*>(t))(fields, count);
          }) {}
    bool operator()(const std::string_view* fields, int count) const {
        return call_(take_, fields, count);
    }

  private:
    void* take_;
    bool (*call_)(void*, const std::string_view*, int);
};

// Reads the header and, for the current layout or the older one, the records in turn.
ConfigScan ScanConfig(platform::InputFile& file, const RecordTaker& take);

} // namespace core
