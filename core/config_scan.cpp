// The fields read in place, and the launcher's scan for its command: apart from Quilldesk's
// reading, conversion and writing, which Quillstart does not link.

#include "config_file.h"

#include "config_windows.h"
#include "platform/input_file.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

using namespace platform;

namespace {

constexpr int kEntryFields = 5;

bool IsLineEnd(int c) {
    return c == '\r' || c == '\n';
}

// The first of c in [p, end), or end.
const char* Find(const char* p, const char* end, char c) {
    const void* found = std::memchr(p, c, static_cast<size_t>(end - p));
    return found != nullptr ? static_cast<const char*>(found) : end;
}

// The first double quote, CR or LF in [p, end), or end; sixteen bytes at a time where the
// processor allows.
const char* FirstQuoteOrLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i found = _mm_or_si128(
            _mm_cmpeq_epi8(bytes, quote),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, lineFeed)));
        if (const int mask = _mm_movemask_epi8(found); mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (p < end && *p != '"' && !IsLineEnd(*p))
        ++p;
    return p;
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

// Scans one window: decides the lookup and gives false, or gives true with keepFrom set to where
// the record that runs on past the window begins.
bool ScanWindow(const ConfigWindows& windows, const std::string& command, bool& headerRead,
                CommandLookup& lookup, size_t& keepFrom) {
    const std::string_view bytes = windows.Bytes();
    FieldReader reader(bytes);
    const auto runsOn = [&](const char* from) {
        if (windows.Last() || reader.Damaged())
            return false;
        keepFrom = static_cast<size_t>(from - bytes.data());
        return true;
    };
    if (!headerRead) {
        std::string_view name, version;
        const bool whole = reader.Next(name) && reader.Next(version);
        if (!whole && runsOn(bytes.data()))
            return true;
        if (!whole || !SameUpperCase(version, kVersionField)) {
            lookup.result = LookupResult::OldVersion;
            return false;
        }
        headerRead = true;
    }
    // Only the command and the StoreId of each record are looked at, in place.
    std::string_view fields[kEntryFields];
    for (;;) {
        const char* const start = reader.Position();
        int got = reader.NextUsualRecord(fields, kEntryFields) ? kEntryFields : 0;
        while (got < kEntryFields && reader.Next(fields[got]))
            ++got;
        if (got < kEntryFields) {
            if (runsOn(start))
                return true;
            lookup.cutShort = got > 0 || reader.Damaged();
            lookup.result = LookupResult::NotRegistered;
            return false;
        }
        if (SameUpperCase(fields[1], command)) {
            lookup.result = LookupResult::Found;
            lookup.storeId = fields[3];
            return false;
        }
    }
}

} // namespace

// Looked for once per line, and only as far as the line goes: a file whose lines end in CR
// alone holds no line feed to stop at.
const char* FieldReader::NextLineEnd(const char* from) {
    const char* p = from;
    while (p < end_ && !IsLineEnd(*p))
        ++p;
    lineEnd_ = p;
    return lineEnd_;
}

// Most records are written by Quilldesk and have this form; any other is left to Next, which
// reads it the same way when it has this form.
bool FieldReader::NextUsualRecord(std::string_view* fields, int count) {
    const char* open = pos_;
    for (int i = 0; i < count; ++i) {
        if (open == end_ || *open != '"')
            return false;
        const char* const close = FirstQuoteOrLineEnd(open + 1, end_);
        if (close == end_ || *close != '"' || close + 1 == end_)
            return false;
        fields[i] = {open + 1, static_cast<size_t>(close - open - 1)};
        const char* const after = close + 1;
        if (i + 1 < count) {
            if (*after != ',')
                return false;
            open = after + 1;
        } else {
            if (!IsLineEnd(*after))
                return false;
            pos_ = AfterDelimiter(after);
        }
    }
    return true;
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

CommandLookup FindCommandInConfig(const std::string& path, const std::string& command) {
    CommandLookup lookup;
    InputFile file(path);
    if (!file.IsOpen()) {
        lookup.result = LookupResult::CannotRead;
        return lookup;
    }
    ConfigWindows windows(file, kLongestRecord);
    bool headerRead = false;
    for (size_t keepFrom = 0;;) {
        switch (windows.Next(keepFrom)) {
        case WindowRead::Failed:
            lookup = {};
            lookup.result = LookupResult::CannotRead;
            return lookup;
        case WindowRead::RecordTooLong:
            // Damage, like a quote left open: a header that is damaged is no current one.
            lookup.result = headerRead ? LookupResult::NotRegistered : LookupResult::OldVersion;
            lookup.cutShort = headerRead;
            return lookup;
        case WindowRead::Ready:
            break;
        }
        if (!ScanWindow(windows, command, headerRead, lookup, keepFrom))
            return lookup;
    }
}

} // namespace core
