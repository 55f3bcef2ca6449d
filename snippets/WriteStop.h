// A request that a write under way stop, made from a signal handler or another thread: the
// front end that owns the process decides when; the writer only looks.
#pragma once

#include <atomic>

namespace quorvex {

class WriteStop {
public:
    WriteStop();
    ~WriteStop();
    WriteStop(const WriteStop&) = delete;
    WriteStop& operator=(const WriteStop&) = delete;

    // A wait for a stream's reader, to come or to read, ends: the stream gets no more. A
    // regular file's write goes on to its end. Safe in a POSIX signal handler.
    void EndWaiting() noexcept;
    // As EndWaiting, and a regular file's new content that has no name yet is dropped: the
    // old file stays as it was. Safe in a POSIX signal handler.
    void Abandon() noexcept;

    bool WaitingEnded() const noexcept { return level_.load() >= kWaitingEnded; }
    bool Abandoned() const noexcept { return level_.load() >= kAbandoned; }
    // Readable once either was asked, for a writer that waits in poll(); -1 where there is none.
    int Fd() const noexcept { return ends_[0]; }

private:
    static constexpr int kWaitingEnded = 1;
    static constexpr int kAbandoned = 2;
    void Raise(int level) noexcept;

    std::atomic<int> level_{0};
    int ends_[2]{-1, -1};  // [0] polled by the writer, [1] written by the request
};

}  // namespace quorvex
