// Windows tells a console program to stop through its console control handlers, each call
// in a thread of its own. The writer's unfinished file is deleted by the system when the
// program ends, however it ends; the handler lets a complete file that is being given its
// name get it first, then ends the program with the status the system's own handler gives
// (STATUS_CONTROL_C_EXIT), never 0.
#include <windows.h>

#include <atomic>

#include "Signals.h"
#include "TextFile.h"

namespace quorvex::cli {

namespace {

std::atomic<bool> ending{false};  // a handler is ending the program

BOOL WINAPI EndOnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        ending = true;
        RemoveUnfinishedFile();
        TerminateProcess(GetCurrentProcess(), DWORD(STATUS_CONTROL_C_EXIT));
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void SetSignals() { SetConsoleCtrlHandler(EndOnConsoleEvent, TRUE); }

// The handler ends the program itself: the write needs no stop.
void WriteEndingOnSignals(const std::function<void(const WriteStop* stop)>& write) { write(nullptr); }

int FinalStatus(int status)
{
    if (ending)
        Sleep(INFINITE);
    return status;
}

// Windows has no SIGPIPE.
void EndAsAFilterOnBrokenPipe(int) {}

}  // namespace quorvex::cli
