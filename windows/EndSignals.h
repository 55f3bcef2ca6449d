#pragma once

#include <memory>

// Lets the system end the program the way its user does. On Unix, SIGTERM, SIGINT and SIGHUP
// (a logout, a Ctrl+C in the terminal it was started from, `kill`) close the windows and end
// the event loop, so that a save in progress finishes and nothing is left half-written; once
// the loop has ended, Finish ends the program by that same signal, as the shell that sent it
// expects to see. A signal the program was started with ignored (nohup) stays ignored. A file
// size limit and a reader that left a pipe (SIGXFSZ, SIGPIPE) fail the write that met them,
// which reports them.
// Elsewhere the system asks a windowed program to end by closing its windows, which Qt
// already delivers as the user's close.
class EndSignals {
public:
    EndSignals();  // once the application object exists
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // After the event loop: when a signal ended it, ends the program by that signal; else
    // gives back the loop's status.
    int Finish(int status);

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};
