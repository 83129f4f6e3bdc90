// Quillstart's scan, which reads the file a window at a time, against field by field reading of
// the whole input: both must find the same record, or none, and tell the same of the end.

#include "core/config_file.h"
#include "core/config_scan.h"
#include "core/field_reader.h"
#include "fuzz_input_file.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameUpperCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

core::CommandLookup WholeInputLookup(std::string_view bytes, const std::string& command) {
    core::CommandLookup lookup;
    core::FieldReader reader(bytes);
    std::string_view name, version;
    if (!reader.Next(name) || !reader.Next(version) ||
        !SameUpperCase(version, core::kVersionField)) {
        lookup.result = core::LookupResult::OldVersion;
        return lookup;
    }
    for (;;) {
        std::string_view fields[5];
        int got = 0;
        while (got < 5 && reader.Next(fields[got]))
            ++got;
        if (got < 5) {
            lookup.cutShort = got > 0 || reader.Damaged();
            lookup.result = core::LookupResult::NotRegistered;
            return lookup;
        }
        if (SameUpperCase(fields[1], command)) {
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
