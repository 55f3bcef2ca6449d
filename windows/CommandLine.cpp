/*
 * Answers the help and version switches before any window opens. The help wraps one shared
 * paragraph in the platform's own texts, and each answer leaves through the platform's ShowAnswer,
 * which may hand it back to WriteAnswer here.
 */
#include "CommandLine.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string HelpText()
{
    const PlatformHelp platform = ThisPlatformHelp();
    return std::string(platform.usage)
         + "\n\n"
           "Opens the Quorvex windows: pick one of ten page features, fill in its fields, and\n"
           "Quorvex writes a ready-to-paste HTML and JavaScript snippet.\n"
           "\n"
         + platform.needs + "\n\n" + platform.options + "\n\n" + platform.seeAlso + "\n";
}

}  // namespace

int WriteAnswer(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    // A reader that went away, or a full disk, is not an answer given.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

std::optional<int> AnswerCommandLine(int argc, char** argv)
{
    const char* helpSwitch = ThisPlatformHelp().helpSwitch;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The first known switch wins and others are passed over. helpSwitch is tested for null
        // first, because a string_view cannot be compared with a null pointer.
        if (argument == "--help" || argument == "-h" || (helpSwitch && argument == helpSwitch))
            return ShowAnswer(HelpText());
        if (argument == "--version")
            return ShowAnswer("quorvex (Quorvex) " QUORVEX_VERSION "\n");
    }
    return std::nullopt;
}
