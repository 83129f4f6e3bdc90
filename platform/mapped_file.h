#pragma once

#include <string>
#include <string_view>

namespace platform {

// A regular file's bytes, mapped read-only for as long as the object lives: the launcher reads
// its configuration and compares the libraries in place, without copying them.
class MappedFile {
  public:
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False when the file is missing, cannot be opened, is not a regular file, or cannot be
    // mapped. An empty file is open with no bytes.
    bool IsOpen() const { return open_; }
    std::string_view Bytes() const { return {data_, size_}; }

  private:
    void Map(int fd, size_t size);

    const char* data_ = nullptr;
    size_t size_ = 0;
    bool open_ = false;
};

} // namespace platform
