#pragma once

// The one reading of a configuration file that Quilldesk and Quillstart share: the header as
// Quillstart reads it, then the records, a window of lines at a time.

#include "block_reader.h"
#include "field_reader.h"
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

namespace reading {

inline constexpr int kEntryFields = 5;
inline constexpr int kOldEntryFields = 4;

enum class RecordsEnd {
    AtEnd,     // the input ended after a whole record, or after blank lines
    CutShort,  // an incomplete, damaged or too long record
    Misshapen, // a record whose fields do not stand on their own line, where that is checked
    Stopped,   // the taker ended the reading
    Failed,    // a read failed
};

// Reads the header into scan, with recordsFrom where the records begin in the window in hand;
// false when no records are to be read (not the current layout nor the older one, or a read
// failed).
bool ReadHeader(BlockReader& windows, ConfigScan& scan, size_t& recordsFrom);
// Tells in scan how the records ended.
void EndScan(ConfigScan& scan, RecordsEnd end);

// A window's records read at once by the taker's own quick reading, where it can read them so.
struct QuickWindow {
    enum class Outcome {
        Declined, // the records' loop reads the window
        Read,     // every whole record was taken
        Stopped,  // the taker ended the reading
    };
    Outcome outcome = Outcome::Declined;
    size_t keepFrom = 0; // Read: where the record that the window's end cuts begins, or the end
    bool cut = false;    // Read: a record is cut at the window's end
};

// No quick reading: the records' loop reads every window.
struct NoQuickWindow {
    QuickWindow operator()(std::string_view) const { return {}; }
};

// Reads records of count fields from `from` in the window in hand on, each whole one handed to
// take; fields are taken in place, so a damaged record costs nothing. A record that runs on past
// a window is read again from the start of its line in the next. In the header, so that the
// taker's own code runs in the loop, at no call for each record. Each window is offered to quick
// first, from the start of the records that are left.
template <class Take, class Quick>
RecordsEnd ReadRecords(BlockReader& windows, size_t from, int count, bool linesChecked,
                       const Take& take, const Quick& quick) {
    for (;;) {
        const std::string_view bytes = windows.Bytes();
        size_t keepFrom = 0;
        const QuickWindow window = quick(bytes.substr(from));
        switch (window.outcome) {
        case QuickWindow::Outcome::Stopped:
            return RecordsEnd::Stopped;
        case QuickWindow::Outcome::Read:
            if (windows.Last())
                return window.cut ? RecordsEnd::CutShort : RecordsEnd::AtEnd;
            keepFrom = from + window.keepFrom;
            break;
        case QuickWindow::Outcome::Declined:
            FieldReader reader(bytes.substr(from));
            // Each record sets all of its fields before they are taken.
            std::string_view fields[kEntryFields];
            for (;;) {
                const char* const start = reader.SkipBlankLines();
                int got = reader.NextUsualRecord(fields, count) ? count : 0;
                bool ownLine = true;
                while (got < count && reader.Next(fields[got])) {
                    ownLine = ownLine && reader.LineEnded() == (got == count - 1);
                    ++got;
                }
                if (got == count) {
                    if (linesChecked && !ownLine)
                        return RecordsEnd::Misshapen;
                    if (!take(static_cast<const std::string_view*>(fields), count))
                        return RecordsEnd::Stopped;
                    continue;
                }
                if (windows.Last() || reader.Damaged())
                    return got > 0 || reader.Damaged() ? RecordsEnd::CutShort : RecordsEnd::AtEnd;
                keepFrom = static_cast<size_t>(start - bytes.data());
                break;
            }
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

} // namespace reading

// Reads the header and, for the current layout or the older one, the records in turn, each whole
// one handed to take (a RecordTaker's form: fields and their count, false to end the reading).
// The current layout's windows are offered to quick first (a QuickWindow's form), which must take
// the same records as take would.
template <class Take, class Quick = reading::NoQuickWindow>
ConfigScan ScanConfig(platform::InputFile& file, const Take& take, const Quick& quick = {}) {
    ConfigScan scan;
    BlockReader windows(file, kLongestRecord);
    size_t recordsFrom = 0;
    if (!reading::ReadHeader(windows, scan, recordsFrom))
        return scan;
    const bool old = scan.header == HeaderKind::Old;
    reading::EndScan(scan,
                     old ? reading::ReadRecords(windows, recordsFrom, reading::kOldEntryFields,
                                                true, take, reading::NoQuickWindow{})
                         : reading::ReadRecords(windows, recordsFrom, reading::kEntryFields, false,
                                                take, quick));
    return scan;
}

} // namespace core
