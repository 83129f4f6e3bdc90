#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// A small INI document: [section] headers and key=value lines, kept in file order.
// The value is everything after the first '=' up to the line end, untouched.
class IniDocument {
  public:
    static IniDocument Parse(const std::string& text);
    std::string Format() const;

    std::optional<std::string> Get(const std::string& section, const std::string& key) const;
    void Set(const std::string& section, const std::string& key, const std::string& value);
    bool Remove(const std::string& section, const std::string& key);

  private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    Section* FindSection(const std::string& name);
    const Section* FindSection(const std::string& name) const;
    std::vector<Section> sections_;
};

} // namespace platform
