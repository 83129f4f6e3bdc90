// Quillstart's quick reading of a window of quoted fields: sixty-four bytes at a time, with no
// step for each field.

#include "quoted_fields.h"

#include <algorithm>
#include <cstring>

namespace core {

bool QuotedFields::Available() {
#if defined(__x86_64__)
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                                  __builtin_cpu_supports("bmi2") &&
                                  __builtin_cpu_supports("pclmul") &&
                                  __builtin_cpu_supports("popcnt");
    return available;
#else
    return false;
#endif
}

#if defined(__x86_64__)

namespace {

// The bytes that are c.
[[gnu::always_inline]] QUILLET_QUOTED_FIELDS inline __m256i Is(__m256i bytes, char c) {
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

// A bit for each of the sixty-four bytes that the two halves mark.
[[gnu::always_inline]] QUILLET_QUOTED_FIELDS inline std::uint64_t Bits(__m256i low, __m256i high) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32 |
           static_cast<std::uint32_t>(_mm256_movemask_epi8(low));
}

// A bit set for each byte after an odd number of quotes, counting the byte's own: the open quote
// and the text of a field.
[[gnu::always_inline]] QUILLET_QUOTED_FIELDS inline std::uint64_t OddQuotes(std::uint64_t quotes) {
    const __m128i all = _mm_set1_epi8(-1);
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(
        _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(quotes)), all, 0)));
}

// What one word of the window tells the next.
struct Carry {
    std::uint64_t inField = 0;    // all set when the word ended inside a field
    std::uint64_t afterClose = 0; // bit 0 set when the word ended with a close quote
    std::uint64_t faults = 0;     // bits of bytes in no form that FieldReader reads the same way
};

// The quotes and close quotes of the sixty-four bytes from p, of which the valid ones count.
[[gnu::always_inline]] QUILLET_QUOTED_FIELDS inline void ReadWord(const char* p,
                                                                  std::uint64_t valid, Carry& carry,
                                                                  std::uint64_t& quotesOut,
                                                                  std::uint64_t& closesOut) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const std::uint64_t quotes = Bits(Is(low, '"'), Is(high, '"'));
    const std::uint64_t commas = Bits(Is(low, ','), Is(high, ','));
    const std::uint64_t lineEnds = Bits(_mm256_or_si256(Is(low, '\r'), Is(low, '\n')),
                                        _mm256_or_si256(Is(high, '\r'), Is(high, '\n')));
    const std::uint64_t inside = OddQuotes(quotes) ^ carry.inField;
    const std::uint64_t closes = quotes & ~inside;
    const std::uint64_t between = ~inside & ~quotes & valid;
    const std::uint64_t followers = closes << 1 | carry.afterClose;
    // Between fields just the line ends, and a comma just after a close quote: then no line end
    // lies inside a field. And no close quote is followed by a quote.
    carry.faults |= (between ^ (lineEnds | (commas & followers))) | (followers & quotes);
    carry.inField = static_cast<std::uint64_t>(static_cast<std::int64_t>(inside) >> 63);
    carry.afterClose = closes >> 63;
    quotesOut = quotes;
    closesOut = closes;
}

} // namespace

QUILLET_QUOTED_FIELDS bool QuotedFields::Read(std::string_view bytes) {
    if (!Available())
        return false;
    bytes_ = bytes;
    const size_t words = (bytes.size() + 63) / 64;
    quotes_.resize(words);
    closes_.resize(words);
    closedBefore_.resize(words + 1);
    size_t count = 0;
    Carry carry;
    const size_t whole = bytes.size() / 64;
    // A window in any other form is given up a kilobyte after its first fault, for the records'
    // loop to read.
    constexpr size_t kWordsBetweenTests = 16;
    for (size_t from = 0; from < whole; from += kWordsBetweenTests) {
        const size_t to = std::min(whole, from + kWordsBetweenTests);
        for (size_t word = from; word < to; ++word) {
            closedBefore_[word] = count;
            ReadWord(bytes.data() + 64 * word, ~std::uint64_t{0}, carry, quotes_[word],
                     closes_[word]);
            count += static_cast<size_t>(_mm_popcnt_u64(closes_[word]));
        }
        if (carry.faults != 0)
            return false;
    }
    if (const size_t left = bytes.size() % 64; left != 0) {
        // The last bytes are read from a copy, so that no read passes the window.
        char tail[64] = {};
        std::memcpy(tail, bytes.data() + 64 * whole, left);
        closedBefore_[whole] = count;
        ReadWord(tail, (std::uint64_t{1} << left) - 1, carry, quotes_[whole], closes_[whole]);
        count += static_cast<size_t>(_mm_popcnt_u64(closes_[whole]));
    }
    closedBefore_[words] = count;
    count_ = count;
    // A field still open at the end is damage, which FieldReader tells.
    return carry.faults == 0 && carry.inField == 0;
}

#else

bool QuotedFields::Read(std::string_view) {
    return false;
}

#endif

std::string_view QuotedFields::Field(size_t index) const {
    std::string_view field;
    EachField(index, 1, [&field](std::string_view text, size_t) {
        field = text;
        return false;
    });
    return field;
}

} // namespace core
