#pragma once

// The memory an operation grows a process by: its peak resident size, reset just before, less
// its resident size then. Both come from /proc/self; the kernel resets the peak on request.

#include <fstream>
#include <string>

namespace bench {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), or 0.
inline long long StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// Starts a measurement: the peak becomes the present size, which is given.
inline long long StartPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusBytes("VmRSS");
}

inline long long PeakBytes() {
    return StatusBytes("VmHWM");
}

} // namespace bench
