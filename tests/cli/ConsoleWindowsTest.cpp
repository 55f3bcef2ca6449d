// quorvex-cli.exe writing to a console: its text shows as typed whatever the console's code
// page (the console is given UTF-16), while a file or a pipe still gets the UTF-8 bytes
// (CliTest). The console here is a screen buffer of the test's own, read back character by
// character as the user would see it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WideText.h"

namespace {

struct ConsoleCase {
    const char* what;
    std::wstring arguments;
    std::wstring shown;  // a line the console must show
    int status;
};

// Runs quorvex-cli with standard output and error on a new screen buffer of this process's
// console and gives back what the buffer shows, line by line, with trailing blanks removed.
std::vector<std::wstring> ShownOnConsole(const std::wstring& arguments, int& status)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    &inherit, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen == INVALID_HANDLE_VALUE)
        return {};
    SetConsoleActiveScreenBuffer(screen);
    const COORD size{120, 200};
    SetConsoleScreenBufferSize(screen, size);
    std::wstring commandLine = L"\"" + std::filesystem::absolute(QUORVEX_CLI).wstring() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = screen;
    startup.hStdError = screen;
    PROCESS_INFORMATION process{};
    std::vector<std::wstring> lines;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD exit = DWORD(-1);
        GetExitCodeProcess(process.hProcess, &exit);
        status = int(exit);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        std::wstring row(std::size_t(size.X), L' ');
        for (SHORT y = 0; y < size.Y; ++y) {
            DWORD read = 0;
            ReadConsoleOutputCharacterW(screen, row.data(), DWORD(row.size()), COORD{0, y}, &read);
            std::wstring line = row.substr(0, read);
            line.erase(line.find_last_not_of(L' ') + 1);
            lines.push_back(line);
        }
    }
    CloseHandle(screen);
    return lines;
}

TEST(CliConsole, NonAsciiTextShowsAsTyped)
{
    // A console of the test's own, in the code page cmd has in Western Europe and America.
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << "no console could be made";
    SetConsoleOutputCP(437);
    const ConsoleCase cases[] = {
        {"a snippet on standard output", L"generate popup-page --set url=http://example.com/Caf\u00e9",
         L"var page = \"http://example.com/Caf\u00e9\";", 0},
        {"an error on standard error", L"generate caf\u00e9",
         L"quorvex-cli: unknown feature \"caf\u00e9\"; 'quorvex-cli list' shows the features", 2},
        {"/? as --help", L"/?", L"Quorvex: ready-to-paste HTML and JavaScript snippets for your own web pages.", 0},
    };
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(c.what);
        int status = -1;
        const std::vector<std::wstring> lines = ShownOnConsole(c.arguments, status);
        EXPECT_EQ(status, c.status);
        bool found = false;
        for (const std::wstring& line : lines)
            found = found || line == c.shown;
        EXPECT_TRUE(found) << "the console does not show: " << quorvex::Utf8FromWide(c.shown) << "\nit shows:\n"
                           << [&] {
                                  std::string all;
                                  for (const std::wstring& line : lines)
                                      if (!line.empty())
                                          all += quorvex::Utf8FromWide(line) + "\n";
                                  return all;
                              }();
    }
    FreeConsole();
}

}  // namespace
