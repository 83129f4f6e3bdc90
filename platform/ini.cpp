#include "ini.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

std::string TrimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

IniDocument IniDocument::Parse(const std::string& text) {
    IniDocument document;
    Section* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // A hand-edited file may end its lines with CR LF; no stored value holds a line break.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        const std::string trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#')
            continue;
        if (trimmed.front() == '[' && trimmed.back() == ']') {
            const std::string name = trimmed.substr(1, trimmed.size() - 2);
            current = document.FindSection(name);
            if (current == nullptr) {
                document.sections_.push_back({name, {}});
                current = &document.sections_.back();
            }
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos || current == nullptr)
            continue;
        // Keys are trimmed; values are kept to the letter, so a path comes back as written.
        document.Set(current->name, TrimBlanks(line.substr(0, equals)), line.substr(equals + 1));
    }
    return document;
}

std::string IniDocument::Format() const {
    std::string text;
    for (const Section& section : sections_) {
        if (!text.empty())
            text += '\n';
        text += '[' + section.name + "]\n";
        for (const Entry& entry : section.entries)
            text += entry.key + '=' + entry.value + '\n';
    }
    return text;
}

std::optional<std::string> IniDocument::Get(const std::string& section,
                                            const std::string& key) const {
    const Section* found = FindSection(section);
    if (found == nullptr)
        return std::nullopt;
    for (const Entry& entry : found->entries)
        if (SameName(entry.key, key))
            return entry.value;
    return std::nullopt;
}

void IniDocument::Set(const std::string& section, const std::string& key,
                      const std::string& value) {
    Section* found = FindSection(section);
    if (found == nullptr) {
        sections_.push_back({section, {}});
        found = &sections_.back();
    }
    for (Entry& entry : found->entries) {
        if (SameName(entry.key, key)) {
            entry.value = value;
            return;
        }
    }
    found->entries.push_back({key, value});
}

bool IniDocument::Remove(const std::string& section, const std::string& key) {
    Section* found = FindSection(section);
    if (found == nullptr)
        return false;
    const auto old = found->entries.size();
    std::erase_if(found->entries, [&](const Entry& entry) { return SameName(entry.key, key); });
    return found->entries.size() != old;
}

IniDocument::Section* IniDocument::FindSection(const std::string& name) {
    for (Section& section : sections_)
        if (SameName(section.name, name))
            return &section;
    return nullptr;
}

const IniDocument::Section* IniDocument::FindSection(const std::string& name) const {
    return const_cast<IniDocument*>(this)->FindSection(name);
}

} // namespace platform
