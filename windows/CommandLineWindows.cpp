// The command line's Windows details: the desktop is always there, and a window program's
// answers find the console of the cmd it was started from only when asked to.
#include <windows.h>

#include <cstdio>

#include "CommandLine.h"

PlatformHelp ThisPlatformHelp()
{
    return {"\nquorvex-cli.exe makes the same snippets from the command line.", "See README.txt beside the program."};
}

void AnswerToConsole()
{
    // Redirected output already has its handle; a console must be attached and opened.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE)
        return;
    if (AttachConsole(ATTACH_PARENT_PROCESS))
        (void)std::freopen("CONOUT$", "w", stdout);
}

DisplayCheck::DisplayCheck() = default;
DisplayCheck::~DisplayCheck() = default;
void DisplayCheck::Opened() {}
