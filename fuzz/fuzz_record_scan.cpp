// Quillstart's scan of the default configuration for its command.

#include "core/config_file.h"
#include "fuzz_input_file.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input up to the first NUL is the command; the rest is the file.
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t commandLength = nul != nullptr ? static_cast<size_t>(nul - data) : 0;
    const std::string command(reinterpret_cast<const char*>(data), commandLength);
    const size_t skip = nul != nullptr ? commandLength + 1 : 0;
    WriteFuzzFile(data + skip, size - skip);

    core::FindCommandInConfig(FuzzFilePath(), command);
    return 0;
}
