// Where quorvex-cli's output goes: standard output, or the file that -o names.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "Failure.h"

namespace quorvex::cli {

// What the command line writes to standard output, collected and written at the end so that a
// failure is known with its cause.
class StandardOutput {
public:
    std::ostream& Stream() { return text_; }
    // Writes the text; false, with the system's error number in error, when that failed.
    bool Flush(int& error);

private:
    std::ostringstream text_;
};

// Sends bytes where -o asked: "-" is standard output; any other name goes to the core's
// writer, which replaces a regular file whole and writes a stream or device in place.
void WriteOutput(const std::string& name, std::string_view bytes, StandardOutput& out);

// The message for a failure of WriteOutput: the file named in full and, for a failed write,
// the cause.
std::string FailureText(const Failure& failure);

// The message for a failed write to standard output.
std::string StandardOutputFailureText(int error);

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT remove an unfinished temporary file before they
// end the program as they otherwise would; a signal the program was started to ignore stays
// ignored.
void RemoveUnfinishedFilesOnSignals();

// A file size limit (ulimit -f) fails the write that reaches it, which is then reported as
// any failed write is, instead of ending the program silently by SIGXFSZ.
void TreatSizeLimitAsWriteError();

// A reader that left a pipe ends the program by SIGPIPE, silently, as it ends any filter,
// whether the pipe is standard output or a FIFO given to -o; returns when SIGPIPE is ignored
// (then the failure is reported) or the failure is another.
void EndAsAFilterOnBrokenPipe(const Failure& failure);

}  // namespace quorvex::cli
