#include "Signals.h"

#include <cerrno>
#include <csignal>

#include "TextFile.h"

namespace quorvex::cli {

namespace {

// The signals that end the program, each removing an unfinished temporary name first.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void EndOnSignal(int signal)
{
    RemoveUnfinishedFile();
    // The handler was reset on entry: the signal now ends the program as it would have.
    std::raise(signal);
}

}  // namespace

void RemoveUnfinishedFilesOnSignals()
{
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndingSignals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : kEndingSignals) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

int FinalStatus(int status) { return status; }

void TreatSizeLimitAsWriteError() { std::signal(SIGXFSZ, SIG_IGN); }

void EndAsAFilterOnBrokenPipe(const Failure& failure)
{
    // The writer reports the reader's leaving as an error; the signal it held back ends the
    // program here unless whoever started it chose to ignore it.
    if (const auto* file = dynamic_cast<const FileFailure*>(&failure); file && file->error == EPIPE)
        std::raise(SIGPIPE);
}

}  // namespace quorvex::cli
