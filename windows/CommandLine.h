#pragma once

#include <optional>

// What the window program does before it opens a window: --help and --version answer on
// standard output without a display. Returns the exit status when the program is done, or
// nothing when the windows are to be shown.
std::optional<int> AnswerCommandLine(int argc, char** argv);

// Held while the application object opens the display. Where a display may be missing (X11,
// Wayland), Qt's messages from that time are held back; if no display can be opened, the
// program ends with status 1 and one line that says so (in place of Qt's abort and its advice
// to reinstall). Once Opened() is called, the held messages go out as usual. On Windows, which
// always has its desktop, it does nothing.
class DisplayCheck {
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    void Opened();
};

// What the help says that differs between systems (CommandLineLinux.cpp,
// CommandLineWindows.cpp): what the windows need, following the first paragraph's last
// sentence, and where to read more.
struct PlatformHelp {
    const char* display;
    const char* seeAlso;
};
PlatformHelp ThisPlatformHelp();

// Makes standard output reach the console the program was started from, where the system
// does not connect one by itself (a Windows program, as this one, started from cmd).
void AnswerToConsole();
