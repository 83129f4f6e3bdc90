#include "ini.h"

#include <algorithm>
#include <unordered_map>

namespace platform {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// ASCII only, so that a name matches the same way in every locale.
char LowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCased(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        c = LowerCase(c);
    return lower;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerCase(a[i]) != LowerCase(b[i]))
            return false;
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool HoldsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Blank lines, comments and lines without '=' are Other.
enum class LineKind { Other, Header, Entry };

// One line as the reader sees it: a header's name, or an entry's key and value.
struct Line {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
    size_t start = 0; // where the line begins in the text
    size_t next = 0;  // where the line after it begins
};

// The line from start up to its line feed at end (or the text's end).
Line ReadLine(std::string_view text, size_t start, size_t end) {
    Line line{LineKind::Other, {}, {}, start, std::min(end + 1, text.size())};
    // A hand-edited file may end its lines with CR LF, or more CRs; no stored value ends in one.
    std::string_view whole = text.substr(start, end - start);
    while (!whole.empty() && whole.back() == '\r')
        whole.remove_suffix(1);
    const std::string_view trimmed = Trimmed(whole);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#')
        return line;
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
        line.kind = LineKind::Header;
        line.name = trimmed.substr(1, trimmed.size() - 2);
        return line;
    }
    const size_t equals = whole.find('=');
    if (equals != std::string_view::npos) {
        line.kind = LineKind::Entry;
        line.name = Trimmed(whole.substr(0, equals));
        line.value = whole.substr(equals + 1);
    }
    return line;
}

// The first line from start on whose first character after the blanks is '['.
size_t NextBracketLine(std::string_view text, size_t start) {
    for (size_t at = text.find('[', start); at != std::string_view::npos;
         at = text.find('[', at + 1)) {
        size_t lineStart = at;
        while (lineStart > start && IsBlank(text[lineStart - 1]))
            --lineStart;
        if (lineStart == start || text[lineStart - 1] == '\n')
            return lineStart;
    }
    return text.size();
}

// Walks the lines of a text. Every header is read; any other line only when worth accepts its
// first character after the blanks, so that a search for one key passes the lines of other keys
// unread. While headersOnly says so, the walk leaps to the next line that begins with '['.
template <typename HeadersOnly, typename Worth, typename Visit>
void ForEachLine(std::string_view text, HeadersOnly headersOnly, Worth worth, Visit visit) {
    for (size_t start = 0; start < text.size();) {
        if (headersOnly()) {
            start = NextBracketLine(text, start);
            if (start == text.size())
                return;
        }
        size_t first = start;
        while (first < text.size() && IsBlank(text[first]))
            ++first;
        const size_t end = std::min(text.find('\n', first), text.size());
        if (first < end && (text[first] == '[' || worth(text[first])))
            visit(ReadLine(text, start, end));
        start = end + 1;
    }
}

// Just after the last header or entry line before end, so that comments and blank lines that
// stand before the next section stay with it.
size_t InsertPlace(std::string_view text, size_t end) {
    while (end > 0) {
        const size_t start = end >= 2 ? text.rfind('\n', end - 2) + 1 : 0;
        if (ReadLine(text, start, end - 1).kind != LineKind::Other)
            break;
        end = start;
    }
    return end;
}

} // namespace

IniFinder::IniFinder(std::string_view section, std::string_view key)
    : section_(section), key_(key) {}

void IniFinder::Feed(std::string_view lines) {
    const auto headersOnly = [&] { return !inSection_; };
    const auto worth = [&](char first) {
        return key_.empty() || LowerCase(first) == LowerCase(key_.front());
    };
    ForEachLine(lines, headersOnly, worth, [&](const Line& line) {
        if (line.kind == LineKind::Header) {
            if (inSection_)
                blockEnd_ = fed_ + line.start;
            inSection_ = SameName(line.name, section_);
            if (inSection_) {
                sectionFound_ = true;
                blockEnd_ = kToTheEnd;
            }
        } else if (inSection_ && line.kind == LineKind::Entry && SameName(line.name, key_)) {
            value_ = std::string(line.value);
            entryStart_ = fed_ + line.start;
            entryNext_ = fed_ + line.next;
        }
    });
    fed_ += lines.size();
}

IniDocument IniDocument::Parse(std::string text) {
    IniDocument document;
    document.text_ = std::move(text);
    if (!document.text_.empty() && document.text_.back() != '\n')
        document.text_ += '\n';
    return document;
}

std::string IniDocument::Format() const {
    return text_;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
    IniFinder finder(section, key);
    finder.Feed(text_);
    return std::move(finder).Value();
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::string line;
    line.append(key).append("=").append(value).append("\n");
    IniFinder finder(section, key);
    finder.Feed(text_);
    if (finder.Value()) {
        text_.replace(finder.entryStart_, finder.entryNext_ - finder.entryStart_, line);
    } else if (finder.sectionFound_) {
        text_.insert(InsertPlace(text_, std::min(finder.blockEnd_, text_.size())), line);
    } else {
        if (!text_.empty())
            text_ += '\n';
        text_.append("[").append(section).append("]\n").append(line);
    }
}

bool IniDocument::Remove(std::string_view section, std::string_view key) {
    std::string kept;
    size_t from = 0;
    bool inSection = false;
    const auto headersOnly = [&] { return !inSection; };
    const auto worth = [&](char first) {
        return key.empty() || LowerCase(first) == LowerCase(key.front());
    };
    ForEachLine(text_, headersOnly, worth, [&](const Line& line) {
        if (line.kind == LineKind::Header)
            inSection = SameName(line.name, section);
        else if (inSection && line.kind == LineKind::Entry && SameName(line.name, key)) {
            kept.append(text_, from, line.start - from);
            from = line.next;
        }
    });
    if (from == 0)
        return false;
    kept.append(text_, from);
    text_ = std::move(kept);
    return true;
}

bool IniDocument::CanStore(std::string_view section, std::string_view key, std::string_view value) {
    // A key the reader would trim, or one that would make its line a comment or a section
    // header, could not be found again, or would land on another key.
    return !HoldsLineBreak(section) && !HoldsLineBreak(key) && !HoldsLineBreak(value) &&
           !key.empty() && Trimmed(key) == key && key.find('=') == std::string_view::npos &&
           key.front() != ';' && key.front() != '#' && key.front() != '[';
}

std::vector<IniDocument::Setting> IniDocument::Settings() const {
    std::vector<std::optional<Setting>> found;
    std::unordered_map<std::string, std::string> sectionNames; // lower-cased to first spelling
    std::unordered_map<std::string, size_t> places;            // section and key to their setting
    std::string section;
    const std::string* name = nullptr;
    const auto headersOnly = [] { return false; };
    const auto worth = [](char) { return true; };
    ForEachLine(text_, headersOnly, worth, [&](const Line& line) {
        if (line.kind == LineKind::Header) {
            section = LowerCased(line.name);
            name = &sectionNames.try_emplace(section, line.name).first->second;
        }
        // Lines before the first section belong to none: they are kept, but not read.
        if (line.kind != LineKind::Entry || name == nullptr)
            return;
        // A line break cannot stand in a name, so it parts the two.
        const auto [place, added] =
            places.try_emplace(section + '\n' + LowerCased(line.name), found.size());
        if (!added)
            found[place->second].reset();
        place->second = found.size();
        found.push_back(Setting{*name, std::string(line.name), std::string(line.value)});
    });
    std::vector<Setting> settings;
    for (std::optional<Setting>& setting : found)
        if (setting)
            settings.push_back(std::move(*setting));
    return settings;
}

} // namespace platform
