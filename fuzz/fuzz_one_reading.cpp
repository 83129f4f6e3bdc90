// Quilldesk's reading and Quillstart's scan on the same file: one answer. Both select the same
// entry for the command, or both find none and tell the same of the end, or both refuse the
// file. The disagreements left are the documented ones: Quillstart has one message, Old
// Configuration Version, for every header that is not current (the older layout, another
// version, a damaged or an empty one), and it reads no further than the entry it finds.
//
// Each command is also looked up in its other spelling (Windows-1252 for UTF-8, UTF-8 for
// Windows-1252), which both programs take for the same command: it selects the same entry.
//
// Then the user answers Yes: a file converted is one that both programs read as current, with
// each converted entry found by its command.
//
// Input: the command up to the first NUL, then the file's bytes.

#include "core/config_file.h"
#include "core/config_scan.h"
#include "fuzz_input_file.h"
#include "platform/msgbox.h"
#include "platform/upper_case.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

std::string FileBytes() {
    std::ifstream in(FuzzFilePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The entry Quilldesk shows for the command: the first whose command is the same upper-cased.
const core::ApplicationEntry* EntryFor(const core::ConfigReading& reading,
                                       const std::string& command) {
    for (const core::ApplicationEntry& entry : reading.entries)
        if (core::SameCommand(entry.command, command))
            return &entry;
    return nullptr;
}

// Both programs read the file, and give one answer for the command.
void RequireOneAnswerFor(const core::ConfigReading& desk, const std::string& command) {
    const core::CommandLookup start = core::FindCommandInConfig(FuzzFilePath(), command);
    if (!desk.Ok()) {
        Require(start.result == core::LookupResult::OldVersion);
        return;
    }
    if (const core::ApplicationEntry* entry = EntryFor(desk, command)) {
        Require(start.result == core::LookupResult::Found && start.storeId == entry->storeId);
    } else {
        Require(start.result == core::LookupResult::NotRegistered);
        Require(start.cutShort == desk.cutShort);
    }
}

// The Windows-1252 spelling of a UTF-8 text, when every letter has one and the bytes are not
// UTF-8 themselves; the UTF-8 spelling of any other text.
std::string OtherSpelling(const std::string& text) {
    if (!platform::IsUtf8(text))
        return platform::Utf8OfWindows1252(text);
    static const std::map<std::string, char> kWindows1252 = [] {
        std::map<std::string, char> bytes;
        for (int c = 0x80; c <= 0xff; ++c)
            bytes[platform::Utf8OfWindows1252(std::string(1, static_cast<char>(c)))] =
                static_cast<char>(c);
        return bytes;
    }();
    std::string bytes;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        if (length == 1) {
            bytes += text[at++];
            continue;
        }
        const auto byte = kWindows1252.find(text.substr(at, length));
        if (byte == kWindows1252.end())
            return text;
        bytes += byte->second;
        at += length;
    }
    return platform::IsUtf8(bytes) ? text : bytes;
}

// The same for the command's other spelling, which is the same command: both select the same
// entry for it.
void RequireOneAnswer(const core::ConfigReading& desk, const std::string& command) {
    RequireOneAnswerFor(desk, command);
    const std::string other = OtherSpelling(command);
    if (other == command)
        return;
    Require(core::SameCommand(other, command));
    RequireOneAnswerFor(desk, other);
    if (desk.Ok())
        Require(EntryFor(desk, other) == EntryFor(desk, command));
}

// Each program's answer for the first few entries' own commands, and the last one's.
void RequireEveryEntryFound(const core::ConfigReading& desk) {
    const size_t count = desk.entries.size();
    for (size_t i = 0; i < count; i = i < 4 ? i + 1 : std::max(i + 1, count - 1))
        RequireOneAnswer(desk, desk.entries[i].command);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CommandAndFile input = SplitCommandAndFile(data, size);
    int questions = 0;
    int answer = platform::vbNo;
    platform::SetMsgBoxResponder([&](const platform::Message&) {
        ++questions;
        return answer;
    });

    WriteFuzzFile(input.file);
    const core::ConfigReading desk = core::ReadConfigFile(FuzzFilePath());
    // No leaves every byte as it was; only the older layout and another version are asked.
    Require(FileBytes() == input.file);
    Require(questions == (desk.gate == core::VersionCheck::Declined ? 1 : 0));
    Require(desk.Ok() == (desk.error == 0 && desk.gate == core::VersionCheck::Current));
    RequireOneAnswer(desk, input.command);
    RequireEveryEntryFound(desk);
    if (desk.gate != core::VersionCheck::Declined)
        return 0;

    answer = platform::vbYes;
    questions = 0;
    const core::ConfigReading converted = core::ReadConfigFile(FuzzFilePath());
    Require(questions == 1);
    if (converted.gate != core::VersionCheck::Converted) {
        // No step applies, or the records cannot be written: the file stays as it was.
        Require(!converted.Ok() && FileBytes() == input.file);
        return 0;
    }
    Require(converted.Ok() && !converted.cutShort);
    for (const core::ApplicationEntry& entry : converted.entries)
        Require(entry.wsock32Source.empty());
    RequireOneAnswer(converted, input.command);
    RequireEveryEntryFound(converted);
    questions = 0;
    Require(core::ReadConfigFile(FuzzFilePath()).Ok() && questions == 0);
    return 0;
}
