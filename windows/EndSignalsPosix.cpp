// Signals that ask the program to end, handled through the event loop as Qt advises for Unix
// signals: the handler only writes the signal's number into a socket pair, whose other end a
// QSocketNotifier watches; everything else happens in the loop, where it is safe.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

#include "EndSignals.h"

namespace {

enum class Disposition { End, Ignore };

// Every signal whose handling the program chooses, in one list.
constexpr struct {
    int signal;
    Disposition disposition;
} kSignals[] = {
    {SIGTERM, Disposition::End},
    {SIGINT, Disposition::End},
    {SIGHUP, Disposition::End},
    // A failed write, which Save to File and Preview report with its reason.
    {SIGPIPE, Disposition::Ignore},
    {SIGXFSZ, Disposition::Ignore},
};

// The end the handler writes to; one program has one event loop to tell.
int gSignalled = -1;

extern "C" void TellTheLoop(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full socket already holds a request to end; one more changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(gSignalled, &number, 1);
    errno = saved;
}

}  // namespace

struct EndSignals::Watch {
    std::array<int, 2> ends{-1, -1};  // [0] read by the loop, [1] written by the handler
    std::unique_ptr<QSocketNotifier> notifier;
    int received = 0;  // the signal that ended the loop, or 0
};

EndSignals::EndSignals()
    : watch_(std::make_unique<Watch>())
{
    // Without the socket the ending signals keep their default action: they end the program
    // at once.
    const bool watched = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, watch_->ends.data()) == 0;
    if (watched)
        gSignalled = watch_->ends[1];
    for (const auto& [signal, disposition] : kSignals) {
        struct sigaction before {};
        if ((disposition == Disposition::End && !watched) ||
            (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN))
            continue;
        struct sigaction action {};
        action.sa_handler = disposition == Disposition::End ? TellTheLoop : SIG_IGN;
        sigemptyset(&action.sa_mask);
        // A write or read that the signal interrupts goes on; the loop ends the program later.
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
    if (!watched)
        return;
    watch_->notifier = std::make_unique<QSocketNotifier>(watch_->ends[0], QSocketNotifier::Read);
    QObject::connect(watch_->notifier.get(), &QSocketNotifier::activated, [watch = watch_.get()] {
        unsigned char number = 0;
        if (::read(watch->ends[0], &number, 1) != 1 || watch->received != 0)
            return;
        watch->received = number;
        // As the user closes them: dialogs first, then the windows, then the loop ends even
        // where a window only hides.
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
}

EndSignals::~EndSignals()
{
    if (gSignalled == watch_->ends[1])
        gSignalled = -1;
    watch_->notifier.reset();
    for (const int end : watch_->ends)
        if (end >= 0)
            ::close(end);
}

int EndSignals::Finish(int status)
{
    const int signal = watch_->received;
    if (signal == 0)
        return status;
    std::signal(signal, SIG_DFL);
    sigset_t only {};
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    return 128 + signal;  // only if the signal could not end the program
}
