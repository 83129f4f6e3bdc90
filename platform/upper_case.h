#pragma once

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

// Whether the text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// The text's letters as Windows-1252 reads its bytes, spelt in UTF-8. The five bytes the code
// page leaves unassigned read as the control characters of the same number, as Windows and Wine
// read them.
std::string Utf8OfWindows1252(std::string_view text);

} // namespace platform
