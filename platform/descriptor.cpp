#include "descriptor.h"

#include <unistd.h>

namespace platform {

void Descriptor::Reset(int fd) {
    if (fd_ >= 0)
        // Nothing is left to do about a failed close of a descriptor that is let go.
        ::close(fd_);
    fd_ = fd;
}

int Descriptor::Close() {
    return fd_ >= 0 ? ::close(Release()) : 0;
}

} // namespace platform
