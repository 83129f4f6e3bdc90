// The configuration reader with its version gate, and the conversion it may run.

#include "core/config_file.h"
#include "fuzz_input_file.h"
#include "platform/msgbox.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses the user's answer to the conversion question.
    const bool convert = size > 0 && (data[0] & 1);
    int questions = 0;
    platform::SetMsgBoxResponder([&](const platform::Message&) {
        ++questions;
        return convert ? platform::vbYes : platform::vbNo;
    });

    WriteFuzzFile(data, size);
    const core::ConfigReading reading = core::ReadConfigFile(FuzzFilePath());
    for (const core::ApplicationEntry& entry : reading.entries)
        if (entry.storeId.size() != 3)
            std::abort();
    if (questions > 1)
        std::abort(); // the conversion is offered once per open

    // A file once converted is current: it is never offered again.
    WriteFuzzFile(data, size);
    if (core::CheckConfigVersion(FuzzFilePath()).outcome == core::VersionCheck::Converted) {
        questions = 0;
        if (core::CheckConfigVersion(FuzzFilePath()).outcome != core::VersionCheck::Current)
            std::abort();
        if (!core::ReadConfigFile(FuzzFilePath()).Ok() || questions != 0)
            std::abort();
    }
    return 0;
}
