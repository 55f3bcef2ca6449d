// A folder held open by its descriptor, so that names are looked up in it and not by a path
// that could meanwhile lead elsewhere. POSIX systems only.
#pragma once

#include <unistd.h>

#include <utility>

namespace quorvex {

// Closes the descriptor with the object.
class OpenFolder {
public:
    explicit OpenFolder(int fd = -1) : fd_(fd) {}
    OpenFolder(OpenFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OpenFolder& operator=(OpenFolder&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~OpenFolder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace quorvex
