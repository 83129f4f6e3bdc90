#pragma once

#include <string>
#include <string_view>

namespace platform {

// Whether the two texts are the same once both are upper-cased, letter by letter in the text's
// own encoding: Unicode's simple upper case for text that is valid UTF-8, Windows-1252's for any
// other 8-bit text. A text in one encoding is never the same as one in the other.
bool SameUpperCase(std::string_view a, std::string_view b);

// Whether the text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// The text's letters as Windows-1252 reads its bytes, spelt in UTF-8. The five bytes the code
// page leaves unassigned read as the control characters of the same number, as Windows and Wine
// read them.
std::string Utf8OfWindows1252(std::string_view text);

} // namespace platform
