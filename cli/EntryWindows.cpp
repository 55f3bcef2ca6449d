// Windows hands a program its arguments as UTF-16 (wmain, linked with -municode) and opens
// standard output in text mode, which would turn every CR LF of a snippet into CR CR LF.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CliMain.h"
#include "Console.h"
#include "WideText.h"

namespace {

// "/?" asks for help the way Windows programs are asked; before "--" it is --help.
void AnswerSlashQuestion(std::vector<std::string>& arguments)
{
    for (std::size_t i = 1; i < arguments.size() && arguments[i] != "--"; ++i) {
        if (arguments[i] == "/?")
            arguments[i] = "--help";
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    quorvex::cli::ShowStandardErrorOnConsole();
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(quorvex::Utf8FromWide(argv[i]));
    AnswerSlashQuestion(arguments);
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return CliMain(argc, pointers.data());
}
