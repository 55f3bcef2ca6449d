// The command line's Windows details: the desktop is always there, /? asks for help, and a
// window program's answers find the console of the cmd it was started from only when asked
// to, or else show in a message box.
#include <windows.h>

#include <cstdio>

#include "CommandLine.h"
#include "WideText.h"

PlatformHelp ThisPlatformHelp()
{
    return {"Usage: quorvex [--help | /? | --version]",
            "quorvex-cli.exe, in the same folder, makes the same snippets from the command line.",
            "  --help, /?  show this help and exit\n"
            "  --version   show the version and exit",
            "See README.txt beside the program.",
            "/?"};
}

int ShowAnswer(const std::string& text)
{
    // Redirected output already has its handle; a console must be attached and opened.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE)
        return WriteAnswer(text);
    if (AttachConsole(ATTACH_PARENT_PROCESS) && std::freopen("CONOUT$", "w", stdout))
        return WriteAnswer(text);
    // Started from the desktop (a shortcut, Run): no console to answer on.
    MessageBoxW(nullptr, quorvex::WideFromUtf8(text).c_str(), L"Quorvex", MB_OK | MB_ICONINFORMATION);
    return 0;
}

DisplayCheck::DisplayCheck() = default;
DisplayCheck::~DisplayCheck() = default;
void DisplayCheck::Opened() {}
