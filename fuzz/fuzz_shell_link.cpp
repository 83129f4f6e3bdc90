// The shortcut writer against a reader of the Desktop Entry format written from the format's own
// text: an entry it writes must be UTF-8 without control characters, give back its name, and
// give back the target and the command as the Exec line's two arguments. An entry it refuses
// must hold text that the format cannot carry.
//
// Input: a byte for the name's length, one for the target's, then the name, the target and the
// command.

#include "platform/shell_link.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string& MenuFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string data = std::string(tmp != nullptr ? tmp : "/tmp") +
                                 "/quillet-fuzz-links-" + std::to_string(::getpid());
        ::mkdir(data.c_str(), 0700);
        ::mkdir((data + "/applications").c_str(), 0700);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        return data + "/applications";
    }();
    return folder;
}

// Decodes one code point at a time; a sequence longer than the code point needs, a surrogate and
// anything past U+10FFFF are not UTF-8.
bool DecodesAsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80       ? 1
                           : lead >> 5 == 6  ? 2
                           : lead >> 4 == 14 ? 3
                           : lead >> 3 == 30 ? 4
                                             : 0;
        if (length == 0 || text.size() - i < static_cast<size_t>(length))
            return false;
        std::uint32_t point = length == 1 ? lead : lead & (0x7f >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if (next >> 6 != 2)
                return false;
            point = point << 6 | (next & 0x3f);
        }
        const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < shortest[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
            return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

bool HasControl(std::string_view text, std::string_view allowed) {
    for (char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 || c == 0x7f) &&
            allowed.find(c) == std::string_view::npos)
            return true;
    return false;
}

// A value of type string: \s, \n, \t, \r and \\ are its escapes; no other is defined.
std::optional<std::string> StringValue(std::string_view raw) {
    std::string value;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            value += raw[i];
            continue;
        }
        if (++i == raw.size())
            return std::nullopt;
        switch (raw[i]) {
        case 's':
            value += ' ';
            break;
        case 'n':
            value += '\n';
            break;
        case 't':
            value += '\t';
            break;
        case 'r':
            value += '\r';
            break;
        case '\\':
            value += '\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return value;
}

// The Exec line's arguments, after its string escapes: parted by spaces; a quoted argument has
// its ", `, $ and \ escaped by a backslash; an unquoted one holds no reserved character. Then the
// field codes: "%%" is a percent sign, and this writer uses no other.
std::optional<std::vector<std::string>> ExecArguments(std::string_view line) {
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::vector<std::string> arguments;
    for (size_t i = 0; i < line.size();) {
        std::string argument;
        if (line[i] == '"') {
            for (++i;; ++i) {
                if (i == line.size())
                    return std::nullopt;
                if (line[i] == '"')
                    break;
                if (line[i] == '\\') {
                    if (++i == line.size() ||
                        std::string_view("\"`$\\").find(line[i]) == std::string_view::npos)
                        return std::nullopt;
                }
                argument += line[i];
            }
            ++i;
        } else {
            for (; i < line.size() && line[i] != ' '; ++i) {
                if (reserved.find(line[i]) != std::string_view::npos)
                    return std::nullopt;
                argument += line[i];
            }
        }
        if (i < line.size() && line[i++] != ' ')
            return std::nullopt;
        std::string expanded;
        for (size_t k = 0; k < argument.size(); ++k) {
            if (argument[k] == '%' && (++k == argument.size() || argument[k] != '%'))
                return std::nullopt;
            expanded += argument[k];
        }
        arguments.push_back(expanded);
    }
    return arguments;
}

// The value of a key of the group, as written.
std::optional<std::string_view> Key(std::string_view entry, std::string_view key) {
    for (size_t at = 0; at < entry.size();) {
        const size_t end = entry.find('\n', at);
        const std::string_view line = entry.substr(at, end - at);
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            line[key.size()] == '=')
            return line.substr(key.size() + 1);
        at = end == std::string_view::npos ? entry.size() : end + 1;
    }
    return std::nullopt;
}

void CheckEntry(const std::string& path, const std::string& name, const std::string& target,
                const std::string& command) {
    std::ifstream in(path, std::ios::binary);
    const std::string entry((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (entry.rfind("[Desktop Entry]\n", 0) != 0 || !DecodesAsUtf8(entry) ||
        HasControl(entry, "\n"))
        std::abort();
    const auto rawName = Key(entry, "Name");
    const auto rawExec = Key(entry, "Exec");
    if (!rawName || !rawExec || StringValue(*rawName) != name)
        std::abort();
    const auto exec = StringValue(*rawExec);
    if (!exec)
        std::abort();
    const auto arguments = ExecArguments(*exec);
    if (!arguments || *arguments != std::vector<std::string>{target, command})
        std::abort();
}

// An entry is written to a new file, named after it with nine more characters, that then
// takes its place; a file name holds at most 255 bytes.
constexpr size_t kLongestNewFileSuffix = std::string_view(".desktop.~XXXXXX~").size();

// What the format cannot carry, or what cannot name an entry's file.
bool Uncarriable(const std::string& name, const std::string& target, const std::string& command) {
    for (const std::string* text : {&name, &target, &command})
        if (!DecodesAsUtf8(*text) || HasControl(*text, "\t\n\r"))
            return true;
    return name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos ||
           HasControl(name, "") || name.size() + kLongestNewFileSuffix > 255;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t nameLength = data[0] % (rest.size() + 1);
    const size_t targetLength = data[1] % (rest.size() - nameLength + 1);
    const std::string name(rest.substr(0, nameLength));
    const std::string target(rest.substr(nameLength, targetLength));
    const std::string command(rest.substr(nameLength + targetLength));

    const std::string path = MenuFolder() + "/" + name + ".desktop";
    if (platform::fCreateShellLink("", name, target, command) == 1) {
        CheckEntry(path, name, target, command);
        ::unlink(path.c_str());
    } else if (!Uncarriable(name, target, command)) {
        std::abort();
    }
    return 0;
}
