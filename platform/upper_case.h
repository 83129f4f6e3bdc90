#pragma once

#include <string_view>

namespace platform {

// Whether the two texts are the same once both are upper-cased, letter by letter in the text's
// own encoding: Unicode's simple upper case for text that is valid UTF-8, Windows-1252's for any
// other 8-bit text. A text in one encoding is never the same as one in the other.
bool SameUpperCase(std::string_view a, std::string_view b);

} // namespace platform
