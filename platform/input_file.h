#pragma once

#include "descriptor.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace platform {

// Why an input file is not open.
enum class InputFailure {
    None,
    Missing,        // nothing at the path
    NotRegularFile, // a pipe, a device or a folder
    CannotOpen,     // no permission, or another failure
};

// A regular file open for reading for as long as the object lives.
class InputFile {
  public:
    explicit InputFile(const std::string& path);
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False when the file is missing, cannot be opened or is not a regular file.
    bool IsOpen() const { return file_.IsOpen(); }
    InputFailure Failure() const { return failure_; }
    // Its size when it was opened.
    off_t Size() const { return size_; }
    // Fills the buffer from where the last read ended, as far as the file goes: gives how many
    // bytes, fewer than asked only at its end, or -1 when a read fails.
    [[nodiscard]] ssize_t Read(char* buffer, size_t size);

  private:
    Descriptor file_;
    off_t size_ = 0;
    off_t offset_ = 0;
    InputFailure failure_ = InputFailure::None;
};

// Fills the buffer from the file's offset on, as far as the file goes, whatever the descriptor's
// own offset: gives how many bytes, fewer than asked only at its end, or -1 when a read fails.
[[nodiscard]] ssize_t ReadAt(int fd, char* buffer, size_t size, off_t offset);

} // namespace platform
