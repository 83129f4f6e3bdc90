// Quillstart's scan of the default configuration for its command.

#include "core/config_scan.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CommandAndFile input = SplitCommandAndFile(data, size);
    WriteFuzzFile(input.file);

    // Only the scan itself is under test: the sanitizers watch it.
    static_cast<void>(core::FindCommandInConfig(FuzzFilePath(), input.command));
    return 0;
}
