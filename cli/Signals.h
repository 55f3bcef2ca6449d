// How quorvex-cli ends when it is told to stop, or when what it writes to goes away.
#pragma once

#include "Failure.h"

namespace quorvex::cli {

// Makes whatever ends the program politely (SIGINT, SIGTERM, SIGHUP and SIGQUIT; on Windows
// Ctrl+C, Ctrl+Break and closing the console) leave no temporary file and end it as it
// otherwise would, never with status 0; a signal the program was started to ignore stays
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
