// How quorvex-cli meets signals: set once, at the start, by the program itself; the core's
// writer only writes, and is told to stop.
#pragma once

#include <functional>

namespace quorvex {
class WriteStop;
}

namespace quorvex::cli {

// Sets the process's signal dispositions, once, from one list, before anything else runs.
// Whatever ends the program politely (SIGINT, SIGTERM, SIGHUP and SIGQUIT; on Windows Ctrl+C,
// Ctrl+Break and closing the console) ends it as it otherwise would, never with status 0,
// and leaves no unfinished file; a signal the program was started to ignore stays ignored. A
// file size limit and a reader that left a pipe fail the write, which reports them.
void SetSignals();

// Runs write, handing it the stop that an ending signal asks for meanwhile: the write then
// drops its unfinished file and returns or throws, and the program ends by that signal.
void WriteEndingOnSignals(const std::function<void(const WriteStop* stop)>& write);

// The status the program ends with, given the one its work reached. On Windows a stop request
// is handled in a thread of its own, which ends the program with the request's status once a
// file being named has its name; when that has begun, the program waits for it rather than
// end with its own status, so that a Ctrl+C never ends in 0. Elsewhere this is STATUS.
int FinalStatus(int status);

// A reader that left a pipe (error EPIPE) ends the program by SIGPIPE, silently, as it ends
// any filter, whether the pipe is standard output or a FIFO given to -o; returns when the
// program was started with SIGPIPE ignored (then the failure is reported) or the error is
// another.
void EndAsAFilterOnBrokenPipe(int error);

}  // namespace quorvex::cli
