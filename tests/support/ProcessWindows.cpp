#include "Process.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "WideText.h"

namespace quorvex::test {

namespace {

// Quoted so that the C runtime's reading of the command line gives the argument back exactly.
std::wstring Quoted(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring quoted = L"\"";
    for (auto at = arg.begin();; ++at) {
        std::size_t backslashes = 0;
        for (; at != arg.end() && *at == L'\\'; ++at)
            ++backslashes;
        if (at == arg.end()) {
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        quoted.append(*at == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted.push_back(*at);
    }
    return quoted + L"\"";
}

HANDLE Inherited(const std::filesystem::path& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Whether CreateProcessW's error says the program cannot be run at all (no such file, not a
// program, not allowed): such a start is not tried again.
bool CannotEverStart(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
        return true;
    default:
        return false;
    }
}

std::string SystemText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string shown = length ? Utf8FromWide(std::wstring_view(text, length)) : "";
    LocalFree(text);
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r' || shown.back() == ' '))
        shown.pop_back();
    return shown;
}

}  // namespace

int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& folder, const std::filesystem::path& out,
               const std::filesystem::path& err)
{
    const std::filesystem::path executable = std::filesystem::absolute(program);
    std::wstring commandLine = Quoted(executable.wstring());
    for (const std::string& arg : args)
        commandLine += L" " + Quoted(WideFromUtf8(arg));

    // Where the system (under wine, now and then) fails to start the process, nothing of the
    // program has run: it is started again, and the test's output says so. A program that
    // started is never run a second time.
    constexpr int kStarts = 3;
    PROCESS_INFORMATION process{};
    for (int start = 1;; ++start) {
        const HANDLE in = Inherited(L"NUL", GENERIC_READ, OPEN_EXISTING);
        const HANDLE o = Inherited(out, GENERIC_WRITE, CREATE_ALWAYS);
        const HANDLE e = Inherited(err, GENERIC_WRITE, CREATE_ALWAYS);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = o;
        startup.hStdError = e;
        const bool opened = in != INVALID_HANDLE_VALUE && o != INVALID_HANDLE_VALUE && e != INVALID_HANDLE_VALUE;
        std::wstring line = commandLine;  // CreateProcessW may write into it
        const bool started = opened && CreateProcessW(executable.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                                      nullptr, folder.c_str(), &startup, &process);
        const DWORD error = started ? ERROR_SUCCESS : GetLastError();
        for (HANDLE handle : {in, o, e})
            if (handle != INVALID_HANDLE_VALUE)
                CloseHandle(handle);
        if (started)
            break;
        if (!opened)
            return -1;
        std::fprintf(stderr, "RunProgram: the system did not start %s (CreateProcessW error %lu: %s)%s\n",
                     executable.string().c_str(), static_cast<unsigned long>(error), SystemText(error).c_str(),
                     CannotEverStart(error) || start == kStarts ? "" : "; starting it again");
        std::fflush(stderr);
        if (CannotEverStart(error) || start == kStarts)
            return -1;
    }
    DWORD status = DWORD(-1);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return int(status);
}

}  // namespace quorvex::test
