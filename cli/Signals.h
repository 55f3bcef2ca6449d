// How quorvex-cli ends when it is told to stop, or when what it writes to goes away.
#pragma once

#include "Failure.h"

namespace quorvex::cli {

// Makes whatever ends the program politely (SIGINT, SIGTERM, SIGHUP and SIGQUIT; on Windows
// Ctrl+C, Ctrl+Break and closing the console) leave no temporary file and end it as it
// otherwise would, never with status 0; a signal the program was started to ignore stays
// ignored.
void RemoveUnfinishedFilesOnSignals();

// The status the program ends with, given the one its work reached. On Windows a stop request
// is handled in a thread of its own, which ends the program with the request's status once a
// file being named has its name; when that has begun, the program waits for it rather than
// end with its own status, so that a Ctrl+C never ends in 0. Elsewhere a signal is handled at
// once, and this is STATUS.
int FinalStatus(int status);

// A file size limit (ulimit -f) fails the write that reaches it, which is then reported as
// any failed write is, instead of ending the program silently by SIGXFSZ.
void TreatSizeLimitAsWriteError();

// A reader that left a pipe ends the program by SIGPIPE, silently, as it ends any filter,
// whether the pipe is standard output or a FIFO given to -o; returns when SIGPIPE is ignored
// (then the failure is reported) or the failure is another.
void EndAsAFilterOnBrokenPipe(const Failure& failure);

}  // namespace quorvex::cli
