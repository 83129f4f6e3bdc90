#include "errors.h"

#include <cerrno>

namespace platform {

int ErrorFromErrno(int err) {
    switch (err) {
    case 0:
        return ErrNone;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ErrPathNotFound;
    case ENOSPC:
    case EDQUOT:
        return ErrDiskFull;
    case EIO:
        return ErrDeviceIO;
    default:
        // EACCES, EPERM, EROFS, EBUSY, ETXTBSY, EEXIST, EISDIR and the rest: access refused.
        return ErrPathFileAccess;
    }
}

} // namespace platform
