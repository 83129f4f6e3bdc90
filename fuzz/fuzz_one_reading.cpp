// Quilldesk's reading and Quillstart's scan on the same file: one answer. Both select the same
// entry for the command, or both find none and tell the same of the end, or both refuse the
// file. The disagreements left are the documented ones: Quillstart has one message, Old
// Configuration Version, for every header that is not current (the older layout, another
// version, a damaged or an empty one), and it reads no further than the entry it finds.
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
        if (platform::SameUpperCase(entry.command, command))
            return &entry;
    return nullptr;
}

// Both programs read the file, and give one answer for the command.
void RequireOneAnswer(const core::ConfigReading& desk, const std::string& command) {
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
