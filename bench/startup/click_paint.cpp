// Clicks a point of the screen through the X server, as a user's mouse does (XTEST, the
// request xdotool sends), and reports how long it took until a rectangle of the screen
// showed what it finally shows (see screen_watch.h), and how long the clicked program kept
// the user waiting at most meanwhile.
//
//   click_paint [--settle MS] [--ping WINDOW] CLICK_X CLICK_Y X Y WIDTH HEIGHT
//
// Prints "PAINTED_MS BLOCKED_MS", both from the click. BLOCKED_MS is the longest a ping
// (_NET_WM_PING, the window manager's "are you alive" message, sent every 2 ms from the
// click on to WINDOW) waited for its answer: the program answers it from its event loop,
// so this is the longest stretch in which it handled no input; "-" without --ping.
// The pointer is moved to the point first and left to rest there before the click.
// Exits 1 when the rectangle shows in the end what it showed before the click.
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <map>
#include <string_view>
#include <thread>

#include "screen_watch.h"

namespace {

using bench::Clock;

[[noreturn]] void Usage()
{
    bench::Fail("usage: click_paint [--settle MS] [--ping WINDOW] CLICK_X CLICK_Y X Y WIDTH HEIGHT");
}

long Number(const char* text, int base = 10)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, base);
    if (end == text || *end != '\0')
        Usage();
    return value;
}

}  // namespace

int main(int argc, char** argv)
{
    long settleMs = 600;
    Window pinged = None;
    int first = 1;
    for (; first < argc && std::string_view(argv[first]).starts_with("--"); first += 2) {
        const std::string_view option = argv[first];
        if (first + 1 >= argc)
            Usage();
        if (option == "--settle")
            settleMs = Number(argv[first + 1]);
        else if (option == "--ping")
            pinged = Window(Number(argv[first + 1], 0));
        else
            Usage();
    }
    if (argc - first != 6)
        Usage();
    long value[6];
    for (int i = 0; i < 6; ++i)
        value[i] = Number(argv[first + i]);

    Display* display = XOpenDisplay(nullptr);
    if (!display)
        bench::Fail("click_paint: cannot open the display");
    const Window root = DefaultRootWindow(display);
    // Answers to pings come back to the root window for whoever listens there.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    bench::ScreenDamage damage(display);
    bench::ScreenRectangle watched(display, int(value[2]), int(value[3]), int(value[4]), int(value[5]));
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

    XTestFakeMotionEvent(display, -1, int(value[0]), int(value[1]), CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Whatever was drawn until now belongs to the picture before the click.
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        damage.Take(event);
    }

    bench::PaintLog log;
    log.Record(Clock::now(), watched.Read());
    const Clock::time_point clicked = Clock::now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);

    const Clock::time_point end = clicked + std::chrono::milliseconds(settleMs);
    std::map<long, Clock::time_point> pending;  // pings sent, not yet answered
    long nextPing = 1;
    Clock::time_point lastPing = clicked - std::chrono::hours(1);
    Clock::time_point lastRead = clicked;
    double blockedMs = 0;
    const int connection = ConnectionNumber(display);
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= end)
            break;
        if (pinged != None && now - lastPing >= std::chrono::milliseconds(2)) {
            XEvent message{};
            message.xclient.type = ClientMessage;
            message.xclient.window = pinged;
            message.xclient.message_type = protocols;
            message.xclient.format = 32;
            message.xclient.data.l[0] = long(ping);
            message.xclient.data.l[1] = nextPing;  // the time stamp's place: echoed back
            message.xclient.data.l[2] = long(pinged);
            XSendEvent(display, pinged, False, NoEventMask, &message);
            XFlush(display);
            pending[nextPing++] = now;
            lastPing = now;
        }
        bool drawn = now - lastRead >= std::chrono::milliseconds(4);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (damage.Take(event))
                drawn = true;
            else if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                     Atom(event.xclient.data.l[0]) == ping) {
                const auto sent = pending.find(event.xclient.data.l[1]);
                if (sent != pending.end()) {
                    blockedMs = std::max(blockedMs, bench::MsBetween(sent->second, Clock::now()));
                    pending.erase(sent);
                }
            }
        }
        if (drawn) {
            lastRead = Clock::now();
            log.Record(lastRead, watched.Read());
        }
        pollfd wait{connection, POLLIN, 0};
        poll(&wait, 1, 1);
    }
    // A ping still unanswered at the end has waited at least this long.
    for (const auto& [number, sent] : pending)
        blockedMs = std::max(blockedMs, bench::MsBetween(sent, end));
    log.Record(Clock::now(), watched.Read());

    if (!log.Changed()) {
        std::fputs("click_paint: the rectangle shows what it showed before the click\n", stderr);
        return 1;
    }
    const double paintedMs = bench::MsBetween(clicked, *log.FirstShowingFinal());
    if (pinged != None)
        std::printf("%.2f %.2f\n", paintedMs, blockedMs);
    else
        std::printf("%.2f -\n", paintedMs);
    return 0;
}
