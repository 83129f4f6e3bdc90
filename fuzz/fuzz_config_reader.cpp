// The configuration reader with its version gate, and the conversion it may run.

#include "core/config_file.h"
#include "fuzz_input_file.h"
#include "platform/msgbox.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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
    if (questions > 1)
        std::abort(); // the conversion is offered once per open
    // What was read is written back as it was read, StoreIds of any length among it: read again,
    // it gives the same name and entries.
    if (reading.Ok() &&
        core::WhatCannotBeWritten(reading.name, reading.entries) == core::Unwritable::None) {
        const std::string saved = FuzzFilePath() + ".saved";
        if (core::WriteConfigFile(saved, reading.name, reading.entries) != 0)
            std::abort();
        const core::ConfigReading again = core::ReadConfigFile(saved);
        if (!again.Ok() || again.name != reading.name || again.entries != reading.entries)
            std::abort();
        std::remove(saved.c_str());
    }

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
