#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#define QUILLET_QUOTED_FIELDS [[gnu::target("avx2,bmi,bmi2,pclmul,popcnt")]]
#else
#define QUILLET_QUOTED_FIELDS
#endif

namespace core {

// The fields of a window that holds quoted fields and nothing else, found at once as bits: each
// field a double-quoted text on one line, followed at once by a comma or a line end, with only
// line ends between a field's delimiter and the next field. FieldReader reads such bytes as the
// same fields, one after the other, so a caller may take them from here instead. Quilldesk
// writes its files this way.
//
// Needs AVX2 (with BMI2, CLMUL and POPCNT); without it every window is refused.
class QuotedFields {
  public:
    // Whether this processor can read windows this way.
    static bool Available();

    // Reads the bytes, which must outlive the reading; false when they hold anything but
    // quoted fields in that form, and then the other calls tell nothing.
    bool Read(std::string_view bytes);

    size_t Count() const { return count_; }
    // The text of field `index`, counted from 0 at the start of the bytes.
    std::string_view Field(size_t index) const;

    // Hands each field of the indexes first, first + step, ... (below Count()) to take, with its
    // index, until take gives false. One call a field, at no walk through the others.
    template <class Take>
    QUILLET_QUOTED_FIELDS void EachField(size_t first, size_t step, const Take& take) const;

  private:
    // The field whose close quote is this bit of this word, in the bytes with these quotes: its
    // open quote is the quote before.
    QUILLET_QUOTED_FIELDS static std::string_view
    FieldClosedAt(const char* bytes, const std::uint64_t* quotes, size_t word, unsigned bit) {
        const char* const close = bytes + 64 * word + bit;
        std::uint64_t before = quotes[word] & ((std::uint64_t{1} << bit) - 1);
        while (before == 0)
            before = quotes[--word];
        const char* const open = bytes + 64 * word + 63 - __builtin_clzll(before);
        return {open + 1, static_cast<size_t>(close - open - 1)};
    }
#if defined(__x86_64__)
    // The place of the index-th set bit of marks (fewer than its count).
    QUILLET_QUOTED_FIELDS static unsigned NthMark(std::uint64_t marks, unsigned index) {
        return static_cast<unsigned>(_tzcnt_u64(_pdep_u64(std::uint64_t{1} << index, marks)));
    }
#else
    static unsigned NthMark(std::uint64_t marks, unsigned index) {
        for (; index > 0; --index)
            marks &= marks - 1;
        return static_cast<unsigned>(__builtin_ctzll(marks));
    }
#endif

    std::string_view bytes_;
    // A bit for each byte, sixty-four bytes a word: the double quotes, and those that close a
    // field.
    std::vector<std::uint64_t> quotes_;
    std::vector<std::uint64_t> closes_;
    // For each word, the fields closed before it; one more entry holds them all.
    std::vector<size_t> closedBefore_;
    size_t count_ = 0;
};

template <class Take>
QUILLET_QUOTED_FIELDS void QuotedFields::EachField(size_t first, size_t step,
                                                   const Take& take) const {
    // In locals: take's stores could change the members, as far as the compiler knows.
    const char* const bytes = bytes_.data();
    const std::uint64_t* const quotes = quotes_.data();
    const std::uint64_t* const closes = closes_.data();
    const size_t* const closedBefore = closedBefore_.data();
    const size_t count = count_;
    if (first >= count)
        return;
    size_t word = 0;
    size_t before = 0;              // the fields closed before the word
    size_t after = closedBefore[1]; // and up to its end
    for (size_t next = first; next < count; next += step) {
        while (next >= after) {
            before = after;
            after = closedBefore[++word + 1];
        }
        const auto nth = static_cast<unsigned>(next - before);
        if (!take(FieldClosedAt(bytes, quotes, word, NthMark(closes[word], nth)), next))
            return;
    }
}

} // namespace core
