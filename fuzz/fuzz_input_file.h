#pragma once

// Each fuzz input is written to one private file, since the readers take a path.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

inline const std::string& FuzzFilePath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr ? tmp : "/tmp") + "/quillet-fuzz-" +
               std::to_string(::getpid()) + ".dat";
    }();
    return path;
}

inline void WriteFuzzFile(const uint8_t* data, size_t size) {
    std::FILE* out = std::fopen(FuzzFilePath().c_str(), "wb");
    if (out == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
}

inline void WriteFuzzFile(std::string_view bytes) {
    WriteFuzzFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A scan's input: the command up to the first NUL, then the file's bytes.
struct CommandAndFile {
    std::string command;
    std::string_view file;
};

inline CommandAndFile SplitCommandAndFile(const uint8_t* data, size_t size) {
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t commandLength = nul != nullptr ? static_cast<size_t>(nul - data) : 0;
    const size_t skip = nul != nullptr ? commandLength + 1 : 0;
    return {std::string(reinterpret_cast<const char*>(data), commandLength),
            std::string_view(reinterpret_cast<const char*>(data) + skip, size - skip)};
}
