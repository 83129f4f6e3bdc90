#include "upper_case.h"

#include "upper_case_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace platform {

namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The code point at text[at], moving at past it; false when the bytes there are no well-formed
// UTF-8 (Unicode's table 3-7: no overlong form, no surrogate, nothing past U+10FFFF).
bool NextCodePoint(std::string_view text, size_t& at, char32_t& point) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int length = lead < 0x80       ? 1
                       : lead >> 5 == 6  ? 2
                       : lead >> 4 == 14 ? 3
                       : lead >> 3 == 30 ? 4
                                         : 0;
    if (length == 0 || text.size() - at < static_cast<size_t>(length))
        return false;
    point = length == 1 ? lead : lead & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<size_t>(k)]);
        if (next >> 6 != 2)
            return false;
        point = point << 6 | (next & 0x3f);
    }
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kShortest[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
        return false;
    at += static_cast<size_t>(length);
    return true;
}

char32_t UpperCodePoint(char32_t point) {
    const auto run =
        std::upper_bound(std::begin(kUpperCaseRuns), std::end(kUpperCaseRuns), point,
                         [](char32_t p, const UpperCaseRun& r) { return p < r.first; });
    if (run == std::begin(kUpperCaseRuns))
        return point;
    const UpperCaseRun& r = *std::prev(run);
    if (point > r.last || (point - r.first) % r.stride != 0)
        return point;
    return static_cast<char32_t>(static_cast<std::int64_t>(point) + r.delta);
}

// The letters of Windows-1252's bytes 0x80 to 0x9f; the rest are the code points of their number.
constexpr char16_t kWindows1252High[32] = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};

} // namespace

bool IsUtf8(std::string_view text) {
    char32_t point = 0;
    for (size_t at = 0; at < text.size();)
        if (!NextCodePoint(text, at, point))
            return false;
    return true;
}

std::string Utf8OfWindows1252(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const char32_t point = byte >= 0x80 && byte < 0xa0 ? kWindows1252High[byte - 0x80] : byte;
        if (point < 0x80) {
            utf8 += static_cast<char>(point);
        } else if (point < 0x800) {
            utf8 += static_cast<char>(0xc0 | point >> 6);
            utf8 += static_cast<char>(0x80 | (point & 0x3f));
        } else {
            utf8 += static_cast<char>(0xe0 | point >> 12);
            utf8 += static_cast<char>(0x80 | (point >> 6 & 0x3f));
            utf8 += static_cast<char>(0x80 | (point & 0x3f));
        }
    }
    return utf8;
}

namespace {

// The letter at text[at] in the text's encoding, moving at past it.
char32_t NextLetter(std::string_view text, bool utf8, size_t& at) {
    char32_t point = 0;
    if (utf8) {
        NextCodePoint(text, at, point);
        return point;
    }
    const auto byte = static_cast<unsigned char>(text[at++]);
    return byte >= 0x80 && byte < 0xa0 ? kWindows1252High[byte - 0x80] : byte;
}

char32_t Folded(char32_t letter, Separators separators) {
    if (separators == Separators::OneSeparator && letter == '/')
        return '\\';
    return UpperCodePoint(letter);
}

// Letter for letter, each text read in its own encoding. Apart from SameUpperCase, whose quick
// way through the bytes then needs few registers.
[[gnu::noinline]] bool SameLetters(std::string_view a, std::string_view b, Separators separators) {
    const bool utf8a = IsUtf8(a);
    const bool utf8b = IsUtf8(b);
    size_t i = 0, k = 0;
    while (i < a.size() && k < b.size()) {
        const char32_t x = NextLetter(a, utf8a, i);
        const char32_t y = NextLetter(b, utf8b, k);
        if (x != y && Folded(x, separators) != Folded(y, separators))
            return false;
    }
    return i == a.size() && k == b.size();
}

} // namespace

// Upper-casing maps each letter to one, so two texts are the same only letter for letter.
// Compared from the end (commands of one configuration often share their folders), the usual
// texts are decided by their bytes alone: where the bytes alike at the end are ASCII, they are
// the same letters in either encoding, so a difference at an ASCII byte just before them, or one
// text ending there, is a different letter or a different count of them.
bool SameUpperCase(std::string_view a, std::string_view b, Separators separators) {
    const bool oneSeparator = separators == Separators::OneSeparator;
    const auto folded = [oneSeparator](char c) {
        c = UpperAscii(c);
        return oneSeparator && c == '/' ? '\\' : c;
    };
    const size_t shorter = std::min(a.size(), b.size());
    const char* const aEnd = a.data() + a.size();
    const char* const bEnd = b.data() + b.size();
    size_t same = 0;        // bytes alike at the end
    unsigned char high = 0; // their high bits, and those of the words they were found in
    // Eight bytes at a time, as far as the first that differ.
    for (std::uint64_t x = 0, y = 0; shorter - same >= 8; same += 8) {
        std::memcpy(&x, aEnd - same - 8, 8);
        std::memcpy(&y, bEnd - same - 8, 8);
        if ((x | y) & 0x8080808080808080u)
            high = 0x80;
        if (x != y) {
            same += static_cast<size_t>(__builtin_clzll(x ^ y) / 8);
            break;
        }
    }
    for (; same < shorter; ++same) {
        const char x = aEnd[-1 - static_cast<std::ptrdiff_t>(same)];
        const char y = bEnd[-1 - static_cast<std::ptrdiff_t>(same)];
        if (x != y && folded(x) != folded(y))
            break;
        high |= static_cast<unsigned char>(x);
    }
    if (same == shorter && a.size() == b.size())
        return true;
    if (high < 0x80 &&
        (same == shorter ||
         ((static_cast<unsigned char>(aEnd[-1 - static_cast<std::ptrdiff_t>(same)]) |
           static_cast<unsigned char>(bEnd[-1 - static_cast<std::ptrdiff_t>(same)])) < 0x80)))
        return false;
    return SameLetters(a, b, separators);
}

} // namespace platform
