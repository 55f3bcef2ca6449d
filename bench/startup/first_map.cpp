// Starts a program on the current X display and reports how long it took until its first
// top-level window was mapped and until that window was painted, and the most memory the
// program held (its max RSS) and the memory only it has written (its private dirty pages).
//
//   first_map [--maps N] [--settle MS] [--timeout MS] PROGRAM [ARGUMENTS...]
//
// Prints "MILLISECONDS KIBIBYTES PAINTED_MILLISECONDS PRIVATE_DIRTY_KIBIBYTES": the time from just before the fork
// to the Nth (default first) MapNotify of a child of the root window; ru_maxrss from wait4
// after the program has run SETTLE more milliseconds (default 500) and been stopped; and
// the time until that window's rectangle first showed what it shows at the end of those
// SETTLE milliseconds (see screen_watch.h); Private_Dirty from /proc/PID/smaps_rollup at
// the end of those SETTLE milliseconds, just before the stop. The root's mapped children are the top-level
// windows, or with a window manager their frames; nothing else may map any meanwhile.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "screen_watch.h"

namespace {

using bench::Clock;

[[noreturn]] void Usage()
{
    std::fputs("usage: first_map [--maps N] [--settle MS] [--timeout MS] PROGRAM [ARGUMENTS...]\n", stderr);
    std::exit(2);
}

long Number(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0)
        Usage();
    return value;
}

long Milliseconds(Clock::duration d) { return long(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); }

// What only this process has written: heap, window buffers, decoded pictures. Not
// Private_Clean, which counts a library's pages as private whenever no other process maps it.
long PrivateDirtyKiB(pid_t pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.starts_with("Private_Dirty:"))
            return std::stol(line.substr(line.find(':') + 1));
    }
    std::fputs("first_map: no Private_Dirty in smaps_rollup\n", stderr);
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    long maps = 1;
    long settleMs = 500;
    long timeoutMs = 20000;
    int first = 1;
    for (; first < argc && std::string_view(argv[first]).starts_with("--"); first += 2) {
        const std::string_view option = argv[first];
        if (first + 1 >= argc)
            Usage();
        if (option == "--maps")
            maps = Number(argv[first + 1]);
        else if (option == "--settle")
            settleMs = Number(argv[first + 1]);
        else if (option == "--timeout")
            timeoutMs = Number(argv[first + 1]);
        else
            Usage();
    }
    if (first >= argc || maps < 1)
        Usage();

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("first_map: cannot open the display\n", stderr);
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    bench::ScreenDamage damage(display);
    XSync(display, False);
    const int connection = ConnectionNumber(display);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("first_map: fork");
        return 1;
    }
    if (child == 0) {
        close(connection);
        execvp(argv[first], argv + first);
        std::perror("first_map: exec");
        _exit(127);
    }

    long seen = 0;
    Clock::time_point mapped;
    Window window = None;
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    while (seen < maps) {
        while (seen < maps && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            damage.Take(event);
            if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect &&
                ++seen == maps) {
                mapped = Clock::now();
                window = event.xmap.window;
            }
        }
        if (seen >= maps)
            break;
        const long left = Milliseconds(deadline - Clock::now());
        if (left <= 0 || waitpid(child, nullptr, WNOHANG) != 0) {
            std::fprintf(stderr, "first_map: %s before window %ld was mapped\n",
                         left <= 0 ? "timed out" : "the program ended", seen + 1);
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return 1;
        }
        pollfd wait{connection, POLLIN, 0};
        poll(&wait, 1, int(left < 50 ? left : 50));
    }

    XWindowAttributes place{};
    if (!XGetWindowAttributes(display, window, &place)) {
        std::fputs("first_map: the window went away\n", stderr);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 1;
    }
    bench::ScreenRectangle watched(display, place.x + place.border_width, place.y + place.border_width, place.width,
                                   place.height);
    bench::PaintLog log;
    log.Record(Clock::now(), watched.Read());
    const Clock::time_point settled = mapped + std::chrono::milliseconds(settleMs);
    Clock::time_point lastRead = Clock::now();
    while (Clock::now() < settled) {
        bool drawn = Clock::now() - lastRead >= std::chrono::milliseconds(4);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            drawn = damage.Take(event) || drawn;
        }
        if (drawn) {
            lastRead = Clock::now();
            log.Record(lastRead, watched.Read());
        }
        pollfd wait{connection, POLLIN, 0};
        poll(&wait, 1, 1);
    }
    log.Record(Clock::now(), watched.Read());
    const long privateDirty = PrivateDirtyKiB(child);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("first_map: wait4");
        return 1;
    }
    std::printf("%.2f %ld %.2f %ld\n", bench::MsBetween(start, mapped), long(usage.ru_maxrss),
                bench::MsBetween(start, *log.FirstShowingFinal()), privateDirty);
    return 0;
}
