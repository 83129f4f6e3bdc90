// The launcher's quick path for records in the usual form against field by field reading: both
// must take the same fields from the same places, and find the same damage.

#include "core/field_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int kFields = 5;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    core::FieldReader quick(bytes), plain(bytes);
    for (;;) {
        std::string_view taken[kFields], expected[kFields];
        int got = quick.NextUsualRecord(taken, kFields) ? kFields : 0;
        while (got < kFields && quick.Next(taken[got]))
            ++got;
        int want = 0;
        while (want < kFields && plain.Next(expected[want]))
            ++want;
        if (got != want || quick.Damaged() != plain.Damaged())
            std::abort();
        for (int i = 0; i < got; ++i)
            if (taken[i].data() != expected[i].data() || taken[i].size() != expected[i].size())
                std::abort();
        if (got < kFields)
            return 0;
    }
}
