// The fields read in place: Quilldesk's reading and the launcher's scan share them.

#include "field_reader.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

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

bool FieldReader::UsualRecordNearEnd(std::string_view* fields, int count) {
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

const char* FieldReader::SkipBlankLinesFrom() {
    for (const char* p = pos_; p < end_ && (*p == ' ' || *p == '\t' || IsLineEnd(*p)); ++p)
        if (IsLineEnd(*p))
            pos_ = p + 1;
    return pos_;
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

} // namespace core
