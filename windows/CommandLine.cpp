#include "CommandLine.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

int Answer(const std::string& text)
{
    AnswerToConsole();
    std::fputs(text.c_str(), stdout);
    // A reader that went away, or a full disk, is not an answer given.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

std::string HelpText()
{
    const PlatformHelp platform = ThisPlatformHelp();
    return std::string("Usage: quorvex [--help | --version]\n"
                       "\n"
                       "Opens the Quorvex windows: pick one of ten page features, fill in its fields, and\n"
                       "Quorvex writes a ready-to-paste HTML and JavaScript snippet.")
         + platform.display
         + "\n"
           "\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n"
           "\n"
         + platform.seeAlso + "\n";
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h")
            return Answer(HelpText());
        if (argument == "--version")
            return Answer("quorvex (Quorvex) " QUORVEX_VERSION "\n");
    }
    return std::nullopt;
}
