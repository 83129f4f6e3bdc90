#pragma once

// A file system mounted for one test: a small or read-only one, or a file held in place.

#include <QtTest>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>

// A mount of ours for the length of one test; tests that need one skip when it cannot be made.
class Mount {
  public:
    Mount(const std::string& source, const std::string& target, const char* type,
          unsigned long flags, const char* options)
        : target_(target) {
        mounted_ = ::mount(source.c_str(), target.c_str(), type, flags, options) == 0;
    }
    ~Mount() {
        if (mounted_)
            ::umount2(target_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool remountReadOnly(unsigned long extra = 0) {
        return ::mount(nullptr, target_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | extra,
                       nullptr) == 0;
    }

  private:
    std::string target_;
    bool mounted_ = false;
};

#define REQUIRE_MOUNT(mount)                                                                       \
    if (!(mount).mounted())                                                                        \
    QSKIP("cannot mount here (needs root with mount rights): " + QByteArray(strerror(errno)))
