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

std::string ErrorDescription(int number) {
    const char* text = "Application-defined or object-defined error";
    switch (number) {
    case ErrInvalidArgument:
        text = "Invalid procedure call or argument";
        break;
    case ErrFileNotFound:
        text = "File not found";
        break;
    case ErrDeviceIO:
        text = "Device I/O error";
        break;
    case ErrDiskFull:
        text = "Disk full";
        break;
    case ErrInputPastEnd:
        text = "Input past end of file";
        break;
    case ErrPathFileAccess:
        text = "Path/File access error";
        break;
    case ErrPathNotFound:
        text = "Path not found";
        break;
    case ErrNotTakenBack:
        text = "The change could not be taken back. A file that held data before it stays beside "
               "its old place, under its name followed by \".~\", six letters and \"~\"";
        break;
    default:
        break;
    }
    return "Error " + std::to_string(number) + ": " + text + ".";
}

} // namespace platform
