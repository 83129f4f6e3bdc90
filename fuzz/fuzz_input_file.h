#pragma once

// Each fuzz input is written to one private file, since the readers take a path.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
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
