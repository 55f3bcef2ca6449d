#include <fcntl.h>
#include <unistd.h>

#include "WriteStop.h"

namespace quorvex {

WriteStop::WriteStop()
{
    // Without the pipe a waiting writer still sees the request at its next step.
    if (::pipe2(ends_, O_CLOEXEC | O_NONBLOCK) != 0)
        ends_[0] = ends_[1] = -1;
}

WriteStop::~WriteStop()
{
    for (const int end : ends_)
        if (end >= 0)
            ::close(end);
}

void WriteStop::EndWaiting() noexcept { Raise(kWaitingEnded); }

void WriteStop::Abandon() noexcept { Raise(kAbandoned); }

void WriteStop::Raise(int level) noexcept
{
    int before = level_.load();
    while (before < level && !level_.compare_exchange_weak(before, level)) {
    }
    const char wake = 1;
    // A full pipe is already readable: the writer wakes all the same.
    if (ends_[1] >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(ends_[1], &wake, 1);
    }
}

}  // namespace quorvex
