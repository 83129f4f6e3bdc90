#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

// Takes fields one after the other, not line by line: a field is the text between its double
// quotes, ended by the comma or line end that follows. Fields run on across lines.
class FieldReader {
  public:
    // Reads these bytes in place; they must outlive the reader and the fields taken from it.
    explicit FieldReader(std::string_view bytes)
        : begin_(bytes.data()), pos_(begin_), end_(pos_ + bytes.size()) {}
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
    //
    // Most records are written by Quilldesk and have this form; any other is left to Next, which
    // reads it the same way when it has this form. The quotes and line ends are found from a bit
    // for each of them in a block of sixty-four bytes, each block classified once for all the
    // fields and records in it; a record within a block of the input's end is read a field at a
    // time.
    [[gnu::always_inline]] bool NextUsualRecord(std::string_view* fields, int count) {
#if defined(__SSE2__)
        // A block is taken only with three bytes after it, so a close quote at its last byte still
        // has its comma, the next field's quote and one byte more within the input.
        constexpr std::ptrdiff_t kAhead = 64 + 3;
        const char* const end = end_;
        const char* open = pos_;
        if (end - open < kAhead || *open != '"')
            return UsualRecordNearEnd(fields, count);
        const char* block = marksFrom_;
        std::uint64_t all = marks_;
        // The block in hand, if any, as addresses: no block yet (null) and one behind are one test.
        const auto from = reinterpret_cast<std::uintptr_t>(block);
        if (reinterpret_cast<std::uintptr_t>(open) - from >= 64) {
            block = open;
            all = Marks(block);
        }
        std::uint64_t marks = all & (~std::uint64_t{1} << (open - block)); // those after the quote
        const char* start = open + 1;                                      // the field's first byte
        std::string_view* const first = fields;
        std::string_view* const last = fields + count - 1;
        for (;; ++fields) {
            // A block holds several fields' marks: a new one is needed for about one field in
            // three.
            while (__builtin_expect(marks == 0, 0)) {
                block += 64;
                if (end - block < kAhead)
                    return UsualRecordNearEnd(first, count);
                all = marks = Marks(block);
                // A field's opening quote at the last bytes of the block before may lie here.
                if (start > block)
                    marks &= ~std::uint64_t{0} << (start - block);
            }
            const char* const close = block + static_cast<unsigned>(__builtin_ctzll(marks));
            *fields = {start, static_cast<size_t>(close - start)};
            std::uint32_t after = 0; // the close quote and the three bytes after it
            std::memcpy(&after, close, sizeof after);
            // Most fields end with the close quote, the comma, and the next field's opening quote,
            // which are this mark and the next one: both are passed at once.
            if ((after & 0xffffff) == 0x222c22 && fields != last) [[likely]] {
                start = close + 3;
                marks &= marks - 1;
                marks &= marks - 1;
                continue;
            }
            // A mark that is no quote is a line end, or a byte that a field may hold.
            if ((after & 0xff) != '"')
                return UsualRecordNearEnd(first, count);
            if (fields != last || !IsLineEnd(static_cast<int>(after >> 8 & 0xff)))
                return false;
            marksFrom_ = block;
            marks_ = all;
            // The line end's bytes are in hand: CR LF is one line end, as AfterDelimiter reads it.
            pos_ = close + 2 + ((after >> 8 & 0xffff) == ('\n' << 8 | '\r'));
            return true;
        }
#else
        return UsualRecordNearEnd(fields, count);
#endif
    }

    bool Damaged() const {
        return damaged_;
    }
    // Where the next field is looked for.
    const char* Position() const {
        return pos_;
    }
    // Whether the field last taken ended its line, or the input, rather than at a comma.
    bool LineEnded() const {
        return pos_ == begin_ || pos_[-1] != ',';
    }
    // Moves past the blank lines before the next field, to the start of its line, or of the last
    // line when no field follows; gives where that is. Never moves back past the position. Most
    // records begin at once with a quote.
    const char* SkipBlankLines() {
        return pos_ != end_ && *pos_ == '"' ? pos_ : SkipBlankLinesFrom();
    }

  private:
#if defined(__SSE2__)
    // A bit for each double quote, CR or LF among the sixty-four bytes from p, and for each other
    // byte from 0x08 to 0x0f (a tab among them), which a field seldom holds: a record with one is
    // read a field at a time.
    // In the header, so that the records' loop makes no call for each block.
    static std::uint64_t Marks(const char* p) {
        return Marks16(p) | Marks16(p + 16) << 16 | Marks16(p + 32) << 32 | Marks16(p + 48) << 48;
    }
    // The same for the sixteen bytes from p.
    static std::uint64_t Marks16(const char* p) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i found = _mm_or_si128(
            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
            _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x07)), _mm_set1_epi8(0x0f)));
        return static_cast<unsigned>(_mm_movemask_epi8(found));
    }
#endif
    // NextUsualRecord a field at a time, for a record near the input's end.
    bool UsualRecordNearEnd(std::string_view* fields, int count);
    // Takes any field from pos_, past the blanks and line ends before it.
    bool TakeField(std::string_view& field);
    // The first CR or LF from this byte on, or end_; looked for once per line.
    const char* LineEnd(const char* from) {
        return lineEnd_ != nullptr && lineEnd_ >= from ? lineEnd_ : NextLineEnd(from);
    }
    const char* NextLineEnd(const char* from);
    const char* SkipBlankLinesFrom();
    static bool IsLineEnd(int c) {
        return c == '\r' || c == '\n';
    }
    // Where the next field begins after this comma or line end: CR LF is one line end.
    const char* AfterDelimiter(const char* delimiter) const {
        if (delimiter == end_)
            return end_;
        if (*delimiter == '\r' && delimiter + 1 < end_ && delimiter[1] == '\n')
            return delimiter + 2;
        return delimiter + 1;
    }

    const char* begin_ = nullptr;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    const char* lineEnd_ = nullptr;
    // The quotes and line ends of the sixty-four bytes from marksFrom_, a bit for each.
    const char* marksFrom_ = nullptr;
    std::uint64_t marks_ = 0;
    bool damaged_ = false;
};

} // namespace core
