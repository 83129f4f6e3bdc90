// The INI module of the settings store: what is read survives a write, and a write that
// SaveSetting accepts changes that one key and nothing else.
//
// The input is the file. Its last line, split at the byte 0x1f, names one write as
// section, key and value; every input also rewrites and removes some of the keys it holds.

#include "platform/ini.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using platform::IniDocument;

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

bool SameName(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Settings as Settings() lists them.
using Settings = std::vector<IniDocument::Setting>;

// True when both hold the same settings in the same order, leaving out the one named; counts how
// many of that one b holds.
bool SameOthers(const Settings& a, const Settings& b, std::string_view section,
                std::string_view key, size_t& namedInB) {
    const auto named = [&](const IniDocument::Setting& setting) {
        return SameName(setting.section, section) && SameName(setting.key, key);
    };
    namedInB = 0;
    size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && named(a[i]))
            ++i;
        while (j < b.size() && named(b[j]))
            ++j, ++namedInB;
        if (i == a.size() || j == b.size())
            break;
        if (!(a[i] == b[j]))
            return false;
        ++i, ++j;
    }
    while (j < b.size() && named(b[j]))
        ++j, ++namedInB;
    return i == a.size() && j == b.size();
}

// The finder, fed the text in pieces of whole lines, reads as the document does.
void CheckFinder(const std::string& text, const IniDocument& document, const std::string& section,
                 const std::string& key, size_t linesPerPiece) {
    platform::IniFinder finder(section, key);
    size_t start = 0;
    for (size_t lines = 0, at = 0; (at = text.find('\n', at)) != std::string::npos; ++at)
        if (++lines % linesPerPiece == 0) {
            finder.Feed(std::string_view(text).substr(start, at + 1 - start));
            start = at + 1;
        }
    finder.Feed(std::string_view(text).substr(start));
    Require(finder.Value() == document.Get(section, key));
}

// Settings() and Get agree, on a spread of at most 16 settings, and so does the finder.
void CheckReads(const std::string& text, const IniDocument& document, const Settings& settings) {
    const size_t step = settings.size() / 16 + 1;
    for (size_t i = 0; i < settings.size(); i += step) {
        const IniDocument::Setting& setting = settings[i];
        Require(document.Get(setting.section, setting.key) == setting.value);
        CheckFinder(text, document, setting.section, setting.key, i % 5 + 1);
    }
}

void CheckSet(const IniDocument& document, const Settings& before, const std::string& section,
              const std::string& key, const std::string& value) {
    if (!IniDocument::CanStore(section, key, value))
        return;
    IniDocument changed = document;
    changed.Set(section, key, value);
    const IniDocument reread = IniDocument::Parse(changed.Format());
    size_t named = 0;
    Require(reread.Get(section, key) == value);
    Require(SameOthers(before, reread.Settings(), section, key, named) && named == 1);
}

void CheckRemove(const IniDocument& document, const Settings& before, const std::string& section,
                 const std::string& key) {
    IniDocument changed = document;
    const bool removed = changed.Remove(section, key);
    const IniDocument reread = IniDocument::Parse(changed.Format());
    Require(removed == document.Get(section, key).has_value());
    Require(!reread.Get(section, key).has_value());
    size_t named = 0;
    Require(SameOthers(before, reread.Settings(), section, key, named) && named == 0);
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (size_t cut; (cut = text.find(separator)) != std::string_view::npos;) {
        parts.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut + 1);
    }
    parts.emplace_back(text);
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const IniDocument document = IniDocument::Parse(text);
    const Settings settings = document.Settings();
    CheckReads(text, document, settings);

    // Parse, format, parse gives back every section, key and value, and the text itself.
    const IniDocument again = IniDocument::Parse(document.Format());
    Require(again.Settings() == settings);
    Require(again.Format() == document.Format());

    const size_t lastLine = text.rfind('\n');
    const std::vector<std::string> command =
        Split(lastLine == std::string::npos ? text : text.substr(lastLine + 1), '\x1f');
    if (command.size() == 3) {
        CheckFinder(text, document, command[0], command[1], 1);
        CheckSet(document, settings, command[0], command[1], command[2]);
        CheckRemove(document, settings, command[0], command[1]);
    }

    for (size_t i = 0; i < settings.size() && i < 3; ++i) {
        const IniDocument::Setting& setting = settings[i];
        CheckSet(document, settings, setting.section, setting.key, command.back());
        CheckSet(document, settings, setting.section, "Fuzz", setting.value);
        CheckRemove(document, settings, setting.section, setting.key);
    }
    CheckSet(document, settings, "Options", "SystemFolder",
             "/home/u/.wine/drive_c/windows/system32");
    return 0;
}
