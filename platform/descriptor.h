#pragma once

#include <utility>

namespace platform {

// An open file descriptor and its one owner: closed when the owner goes, handed on by a move.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int Release() { return std::exchange(fd_, -1); }
    // Closes the one held, if any, and holds this one instead.
    void Reset(int fd = -1);
    // Closes it now, for a file whose close may report that its writing failed: 0, or -1 with
    // errno set.
    [[nodiscard]] int Close();

  private:
    int fd_ = -1;
};

} // namespace platform
