// A reader of the System folder's pair that takes no lock, as Wine loading a program's libraries
// does: opens Winsock.dll and Wsock32.dll back to back, then reads both, for the given seconds,
// and counts the samples in which both came from one stored pair, from two (mixed), or in which
// a file was missing. The pairs are told apart by their first byte.
//   bench_pair_reader SYSTEM_FOLDER SECONDS

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::string winsock = std::string(argv[1]) + "/Winsock.dll";
    const std::string wsock32 = std::string(argv[1]) + "/Wsock32.dll";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    long samples = 0, whole = 0, mixed = 0, missing = 0;
    while (std::chrono::steady_clock::now() < end) {
        const int a = ::open(winsock.c_str(), O_RDONLY | O_CLOEXEC);
        const int b = ::open(wsock32.c_str(), O_RDONLY | O_CLOEXEC);
        char first[2] = {0, 0};
        const bool read = a >= 0 && b >= 0 && ::pread(a, &first[0], 1, 0) == 1 &&
                          ::pread(b, &first[1], 1, 0) == 1;
        if (a >= 0)
            ::close(a);
        if (b >= 0)
            ::close(b);
        ++samples;
        if (!read)
            ++missing;
        else if (first[0] == first[1])
            ++whole;
        else
            ++mixed;
    }
    std::printf("%ld samples: %ld whole, %ld mixed, %ld missing\n", samples, whole, mixed, missing);
    return 0;
}
