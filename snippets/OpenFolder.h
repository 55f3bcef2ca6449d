// Descriptors closed with their objects; a folder held open by its descriptor, so that names
// are looked up in it and not by a path that could meanwhile lead elsewhere. POSIX systems only.
#pragma once

#include <unistd.h>

#include <utility>

namespace quorvex {

// Closes the descriptor with the object.
class OpenDescriptor {
public:
    explicit OpenDescriptor(int fd = -1) : fd_(fd) {}
    OpenDescriptor(OpenDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OpenDescriptor& operator=(OpenDescriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~OpenDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Fd() const { return fd_; }

private:
    int fd_;
};

// A folder's descriptor, opened for looking names up in it.
using OpenFolder = OpenDescriptor;

}  // namespace quorvex
