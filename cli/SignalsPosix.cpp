#include "Signals.h"

#include <cerrno>
#include <csignal>

#include "WriteStop.h"

namespace quorvex::cli {

namespace {

enum class Disposition { End, Ignore };

// Every signal whose handling the program chooses, in one list.
constexpr struct {
    int signal;
    Disposition disposition;
} kSignals[] = {
    {SIGINT, Disposition::End},
    {SIGTERM, Disposition::End},
    {SIGHUP, Disposition::End},
    {SIGQUIT, Disposition::End},
    // A failed write, which the writer reports with its reason, never the end of the program.
    {SIGPIPE, Disposition::Ignore},
    {SIGXFSZ, Disposition::Ignore},
};

// The write under way, which an ending signal stops; the signal that came meanwhile.
WriteStop stop;
volatile sig_atomic_t writing = 0;
volatile sig_atomic_t received = 0;
bool pipeIgnoredAtStart = false;

// Ends the program by signal, as its default action does. Safe in a signal handler.
[[noreturn]] void EndBy(int signal)
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // only if the signal could not end the program
}

// Outside a write the program ends at once; during one, once the write has dropped its
// unfinished file.
extern "C" void OnEndingSignal(int signal)
{
    if (!writing)
        EndBy(signal);
    received = signal;
    stop.Abandon();
}

}  // namespace

void SetSignals()
{
    struct sigaction ending {};
    ending.sa_handler = OnEndingSignal;
    // Interrupted calls go on; the writer's waits are woken by the stop's own descriptor.
    ending.sa_flags = SA_RESTART;
    sigemptyset(&ending.sa_mask);
    for (const auto& [signal, disposition] : kSignals)
        if (disposition == Disposition::End)
            sigaddset(&ending.sa_mask, signal);
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    for (const auto& [signal, disposition] : kSignals) {
        struct sigaction before {};
        const bool wasIgnored = ::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN;
        if (signal == SIGPIPE)
            pipeIgnoredAtStart = wasIgnored;
        if (!wasIgnored)
            ::sigaction(signal, disposition == Disposition::End ? &ending : &ignored, nullptr);
    }
}

void WriteEndingOnSignals(const std::function<void(const WriteStop* stop)>& write)
{
    struct Writing {
        Writing() { writing = 1; }
        ~Writing()
        {
            writing = 0;
            if (received != 0)
                EndBy(received);
        }
    } underWay;
    write(&stop);
}

int FinalStatus(int status) { return status; }

void EndAsAFilterOnBrokenPipe(int error)
{
    if (error == EPIPE && !pipeIgnoredAtStart)
        EndBy(SIGPIPE);
}

}  // namespace quorvex::cli
