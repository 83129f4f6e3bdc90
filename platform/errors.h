#pragma once

#include <string>

namespace platform {

// The numbered errors of the file and dialog operations; 0 means the operation worked.
enum ErrorNumber : int {
    ErrNone = 0,
    ErrInvalidArgument = 5,
    ErrFileNotFound = 53,
    ErrDiskFull = 61,
    ErrInputPastEnd = 62,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrDeviceIO = 57,
    // A change of several files failed and could not be taken back whole: an old file that
    // could not return to its place waits beside it.
    ErrNotTakenBack = 1001,
    ErrCancel = 32755,
};

// Maps a POSIX errno to the nearest numbered error.
int ErrorFromErrno(int err);

// The error's number and its usual description, for telling the user what went wrong.
std::string ErrorDescription(int number);

} // namespace platform
