#pragma once

#include <optional>
#include <string>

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
// CommandLineWindows.cpp), each a whole paragraph of its own: the usage line, what the windows
// need, the options, where to read more; and the switch, beside --help and -h, that asks for
// help there (nullptr where there is none).
struct PlatformHelp {
    const char* usage;
    const char* needs;
    const char* options;
    const char* seeAlso;
    const char* helpSwitch;
};
PlatformHelp ThisPlatformHelp();

// Gives the answer to the user who asked and returns the exit status: on standard output, made
// to reach the console the program was started from where the system does not connect one by
// itself (a Windows program, as this one, started from cmd); on Windows, in a message box when
// the program was started from no console at all.
int ShowAnswer(const std::string& text);

// Writes the answer on standard output; the exit status tells whether it got there.
int WriteAnswer(const std::string& text);
