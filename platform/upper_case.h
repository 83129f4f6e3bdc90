#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

enum class Separators {
    AsWritten,
    OneSeparator, // '\\' and '/' are one separator, as in a drive-letter path
};

// Whether the two texts are the same once both are upper-cased, letter by letter by Unicode's
// simple upper case. Each text is read in its own encoding: as UTF-8 when it is valid UTF-8, else
// as Windows-1252 (Utf8OfWindows1252), so the Windows-1252 and the UTF-8 spelling of one text
// are the same text, as Quilldesk shows them and Wine reads them.
bool SameUpperCase(std::string_view a, std::string_view b,
                   Separators separators = Separators::AsWritten);

// A text's last eight bytes, with '/' read as '\\' where the separators are one, when they are
// all ASCII; zero when they are not, or the text is shorter. Two texts whose ends are both known
// and differ in a byte by more than the case bit (0x20) are not the same (SameUpperCase): most
// of the commands a lookup passes are told apart so.
inline std::uint64_t AsciiEnd(std::string_view text, Separators separators) {
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    std::uint64_t end = 0;
    if (text.size() < sizeof end)
        return 0;
    std::memcpy(&end, text.data() + text.size() - sizeof end, sizeof end);
    if (end & kHigh)
        return 0;
    if (separators == Separators::OneSeparator) {
        // Each byte that is '/' becomes '\\'; with no high bit set, no sum carries into the next.
        const std::uint64_t other = end ^ ('/' * 0x0101010101010101u);
        const std::uint64_t slashes = ~(((other & ~kHigh) + ~kHigh) | other) & kHigh;
        end += (slashes >> 7) * ('\\' - '/');
    }
    return end;
}

// Whether two such ends tell their texts apart.
inline bool EndsDiffer(std::uint64_t a, std::uint64_t b) {
    return a != 0 && b != 0 && ((a ^ b) & ~0x2020202020202020u) != 0;
}

// Whether the text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// The text's letters as Windows-1252 reads its bytes, spelt in UTF-8. The five bytes the code
// page leaves unassigned read as the control characters of the same number, as Windows and Wine
// read them.
std::string Utf8OfWindows1252(std::string_view text);

} // namespace platform
