// A window of quoted fields read at once against field by field reading: whenever the quick
// reading takes the bytes, both take the same fields from the same places.

#include "core/field_reader.h"
#include "core/quoted_fields.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    core::QuotedFields quoted;
    if (!quoted.Read(bytes))
        return 0;
    core::FieldReader plain(bytes);
    std::string_view expected;
    size_t index = 0;
    for (; plain.Next(expected); ++index) {
        if (index >= quoted.Count())
            std::abort();
        const std::string_view taken = quoted.Field(index);
        if (taken.data() != expected.data() || taken.size() != expected.size())
            std::abort();
    }
    if (plain.Damaged() || index != quoted.Count())
        std::abort();
    return 0;
}
