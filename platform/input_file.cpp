#include "input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

InputFile::InputFile(const std::string& path) {
    // Not blocking on open: a pipe put where a file should be is refused, not waited for.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) {
        failure_ = errno == ENOENT || errno == ENOTDIR ? InputFailure::Missing
                   : errno == ENXIO                    ? InputFailure::NotRegularFile
                                                       : InputFailure::CannotOpen;
        return;
    }
    struct stat info {};
    const bool stated = ::fstat(file.Get(), &info) == 0;
    if (!stated || !S_ISREG(info.st_mode)) {
        failure_ = stated ? InputFailure::NotRegularFile : InputFailure::CannotOpen;
        return;
    }
    file_ = std::move(file);
    size_ = info.st_size;
}

ssize_t InputFile::Read(char* buffer, size_t size) {
    const ssize_t got = ReadAt(file_.Get(), buffer, size, offset_);
    if (got > 0)
        offset_ += got;
    return got;
}

ssize_t ReadAt(int fd, char* buffer, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

} // namespace platform
