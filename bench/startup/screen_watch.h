// Watching what a rectangle of the screen shows, from outside the program that draws it:
// the X server reports every drawing on the screen (XDamage on the root window); after each
// report, and every few milliseconds regardless, the rectangle is read back (MIT-SHM) and
// its pixels hashed. A rectangle counts as painted from the first moment it showed what it
// finally shows once the program has settled, so neither a half-drawn window nor whatever
// lay there before can pass for the finished picture.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Reports of drawing anywhere on the screen.
class ScreenDamage {
public:
    explicit ScreenDamage(Display* display)
        : display_(display)
    {
        int error = 0;
        if (!XDamageQueryExtension(display, &eventBase_, &error))
            Fail("the X server has no DAMAGE extension");
        damage_ = XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
    }

    // True for a damage report; it is taken, so the next drawing reports again.
    bool Take(const XEvent& event)
    {
        if (event.type != eventBase_ + XDamageNotify)
            return false;
        XDamageSubtract(display_, damage_, None, None);
        return true;
    }

private:
    Display* display_;
    int eventBase_ = 0;
    Damage damage_ = 0;
};

// One rectangle of the screen, in root coordinates, read back through shared memory.
class ScreenRectangle {
public:
    ScreenRectangle(Display* display, int x, int y, int width, int height)
        : display_(display)
    {
        const int screen = DefaultScreen(display);
        x_ = std::max(0, x);
        y_ = std::max(0, y);
        width = std::min(x + width, DisplayWidth(display, screen)) - x_;
        height = std::min(y + height, DisplayHeight(display, screen)) - y_;
        if (width <= 0 || height <= 0)
            Fail("the rectangle to watch lies off the screen");
        if (!XShmQueryExtension(display))
            Fail("the X server has no MIT-SHM extension");
        image_ = XShmCreateImage(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)),
                                 ZPixmap, nullptr, &shm_, unsigned(width), unsigned(height));
        shm_.shmid = shmget(IPC_PRIVATE, std::size_t(image_->bytes_per_line) * std::size_t(image_->height),
                            IPC_CREAT | 0600);
        if (shm_.shmid < 0)
            Fail("shmget failed");
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(display, &shm_);
        XSync(display, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // goes away with the last detach
    }

    ~ScreenRectangle()
    {
        XShmDetach(display_, &shm_);
        XDestroyImage(image_);
        shmdt(shm_.shmaddr);
    }

    ScreenRectangle(const ScreenRectangle&) = delete;
    ScreenRectangle& operator=(const ScreenRectangle&) = delete;

    // Reads the rectangle as the screen shows it now and hashes its pixels.
    std::uint64_t Read()
    {
        XShmGetImage(display_, DefaultRootWindow(display_), image_, x_, y_, AllPlanes);
        const std::size_t bytes = std::size_t(image_->bytes_per_line) * std::size_t(image_->height);
        std::uint64_t hash = 0xcbf29ce484222325ULL;
        const auto* data = reinterpret_cast<const unsigned char*>(image_->data);
        std::size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            hash = (hash ^ word) * 0x100000001b3ULL;
            hash ^= hash >> 29;
        }
        for (; i < bytes; ++i)
            hash = (hash ^ data[i]) * 0x100000001b3ULL;
        return hash;
    }

private:
    Display* display_;
    XShmSegmentInfo shm_{};
    XImage* image_ = nullptr;
    int x_ = 0;
    int y_ = 0;
};

// What a rectangle showed over time: one entry per change.
class PaintLog {
public:
    void Record(Clock::time_point when, std::uint64_t hash)
    {
        if (seen_.empty() || seen_.back().hash != hash)
            seen_.push_back({when, hash});
    }

    // Whether the rectangle ended up showing something other than what it showed first.
    bool Changed() const { return !seen_.empty() && seen_.front().hash != seen_.back().hash; }

    // The first moment the rectangle showed the picture it holds last.
    std::optional<Clock::time_point> FirstShowingFinal() const
    {
        for (const Entry& entry : seen_) {
            if (entry.hash == seen_.back().hash)
                return entry.when;
        }
        return std::nullopt;
    }

private:
    struct Entry {
        Clock::time_point when;
        std::uint64_t hash;
    };
    std::vector<Entry> seen_;
};

}  // namespace bench
