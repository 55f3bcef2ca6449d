// The command line's Linux details: the display check for X11 and Wayland, and the help's
// pointers to the display and the manual.
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

// A message held while the display opens; the context's texts are Qt's own literals.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

bool holding = false;
QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;

std::string DisplayVariables()
{
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        named += named.empty() ? "" : ", ";
        named += std::string(variable) + "=" + value;
    }
    return named;
}

[[noreturn]] void NoDisplay()
{
    const std::string variables = DisplayVariables();
    const std::string why = variables.empty() ? "no display to show its windows on (neither DISPLAY nor WAYLAND_DISPLAY is set)"
                                              : "cannot open the display (" + variables + ")";
    std::fprintf(stderr, "quorvex: %s; quorvex-cli makes the same snippets without one\n", why.c_str());
    std::fflush(stderr);
    // Qt is half started: nothing of it is to be run down.
    std::_Exit(1);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt gives up with a fatal message when no platform plugin could open a display.
    if (type == QtFatalMsg)
        NoDisplay();
    held.push_back({type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

PlatformHelp ThisPlatformHelp()
{
    return {"Usage: quorvex [--help | --version]",
            "It needs a display (X11 or Wayland); quorvex-cli makes the same snippets without\n"
            "one.",
            "  --help     show this help and exit\n"
            "  --version  show the version and exit",
            "See quorvex(1).",
            nullptr};
}

int ShowAnswer(const std::string& text) { return WriteAnswer(text); }

DisplayCheck::DisplayCheck()
{
    previousHandler = qInstallMessageHandler(&HoldMessage);
    holding = true;
}

DisplayCheck::~DisplayCheck()
{
    Opened();
}

void DisplayCheck::Opened()
{
    if (!holding)
        return;
    holding = false;
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : held)
        qt_message_output(message.type, QMessageLogContext(message.file, message.line, message.function, message.category),
                          message.text);
    held.clear();
}
