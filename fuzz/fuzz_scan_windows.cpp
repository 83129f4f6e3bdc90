// Quillstart's scan, which reads the file a window at a time, against field by field reading of
// the whole input: both must find the same record, or none, and tell the same of the end. A
// record is too long, and so damage, when its lines reach past kLongestRecord bytes: from the
// start of its first line, after any blank lines, to the first byte of the line end that follows
// its last field; when no line end follows, a file that ends kLongestRecord bytes or more after
// that start. A Ctrl-Z that ends the file is the end-of-file mark, no part of the text, though it
// counts towards that bound as a byte of the file.

#include "core/config_scan.h"
#include "core/field_reader.h"
#include "fuzz_input_file.h"
#include "platform/upper_case.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Whether the record from start, whose last field the reader has just taken, is too long, in a
// file of fileSize bytes.
bool TooLong(std::string_view bytes, size_t fileSize, size_t start,
             const core::FieldReader& reader) {
    const size_t after = static_cast<size_t>(reader.Position() - bytes.data());
    size_t delimiter = after - 1;
    if (bytes[delimiter] == '\n' && delimiter > start && bytes[delimiter - 1] == '\r')
        --delimiter;
    for (size_t at = delimiter; at < bytes.size(); ++at)
        if (IsLineEnd(bytes[at]))
            return at - start + 1 > core::kLongestRecord;
    return fileSize - start >= core::kLongestRecord;
}

core::CommandLookup WholeInputLookup(std::string_view file, const std::string& command) {
    const std::string_view bytes =
        !file.empty() && file.back() == '\x1a' ? file.substr(0, file.size() - 1) : file;
    core::CommandLookup lookup;
    core::FieldReader reader(bytes);
    std::string_view name, version;
    if (!reader.Next(name) || !reader.Next(version) || TooLong(bytes, file.size(), 0, reader) ||
        !platform::SameUpperCase(version, core::kVersionField)) {
        lookup.result = core::LookupResult::OldVersion;
        return lookup;
    }
    for (;;) {
        const size_t start = static_cast<size_t>(reader.SkipBlankLines() - bytes.data());
        std::string_view fields[5];
        int got = 0;
        while (got < 5 && reader.Next(fields[got]))
            ++got;
        const bool damaged =
            got < 5 ? got > 0 || reader.Damaged() : TooLong(bytes, file.size(), start, reader);
        if (got < 5 || damaged) {
            lookup.cutShort = damaged || file.size() - start >= core::kLongestRecord;
            lookup.result = core::LookupResult::NotRegistered;
            return lookup;
        }
        if (core::SameCommand(fields[1], command)) {
            lookup.result = core::LookupResult::Found;
            lookup.storeId = fields[3];
            return lookup;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CommandAndFile input = SplitCommandAndFile(data, size);
    WriteFuzzFile(input.file);

    const core::CommandLookup scanned = core::FindCommandInConfig(FuzzFilePath(), input.command);
    const core::CommandLookup whole = WholeInputLookup(input.file, input.command);
    if (scanned.result != whole.result || scanned.storeId != whole.storeId ||
        scanned.cutShort != whole.cutShort)
        std::abort();
    return 0;
}
