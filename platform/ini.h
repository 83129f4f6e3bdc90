#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A small INI document: [section] headers and key=value lines. Names are found without regard to
// case; a section that appears twice is one section, and a key given twice reads as its last line.
// A key is trimmed; its value is everything after the first '=' up to the line end, less any
// trailing CRs. Every line that a change does not touch is kept as it was, comments included.
// Each operation is one pass over the text.
class IniDocument {
  public:
    static IniDocument Parse(std::string text);
    std::string Format() const;

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Only for what CanStore accepts: anything else would not read back as written.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    bool Remove(std::string_view section, std::string_view key);

    // True when Set would store these so that Get gives the value back unchanged under that key,
    // and every other line reads as before.
    static bool CanStore(std::string_view section, std::string_view key, std::string_view value);

    struct Setting {
        std::string section;
        std::string key;
        std::string value;
        bool operator==(const Setting&) const = default;
    };
    // Every setting as Get gives it, in file order, each section under its first spelling.
    std::vector<Setting> Settings() const;

  private:
    std::string text_; // each line ended by a line feed
};

// Finds one key of one section as IniDocument reads it, in a text given piece by piece, each
// piece whole lines: a large file is read through a small buffer.
class IniFinder {
  public:
    IniFinder(std::string_view section, std::string_view key);
    void Feed(std::string_view lines);
    const std::optional<std::string>& Value() const& { return value_; }
    std::optional<std::string> Value() && { return std::move(value_); }

  private:
    friend class IniDocument;
    static constexpr size_t kToTheEnd = static_cast<size_t>(-1);
    std::string section_;
    std::string key_;
    bool inSection_ = false;
    size_t fed_ = 0;
    std::optional<std::string> value_;
    // Places in all that was fed: the key's last line, and the end of the section's last block.
    size_t entryStart_ = 0;
    size_t entryNext_ = 0;
    bool sectionFound_ = false;
    size_t blockEnd_ = kToTheEnd;
};

} // namespace platform
