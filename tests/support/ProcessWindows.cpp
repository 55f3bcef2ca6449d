#include "Process.h"

#include <windows.h>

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

}  // namespace

int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& folder, const std::filesystem::path& out,
               const std::filesystem::path& err)
{
    const std::filesystem::path executable = std::filesystem::absolute(program);
    std::wstring commandLine = Quoted(executable.wstring());
    for (const std::string& arg : args)
        commandLine += L" " + Quoted(WideFromUtf8(arg));

    const HANDLE in = Inherited(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE o = Inherited(out, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE e = Inherited(err, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = o;
    startup.hStdError = e;
    PROCESS_INFORMATION process{};
    const bool started = in != INVALID_HANDLE_VALUE && o != INVALID_HANDLE_VALUE && e != INVALID_HANDLE_VALUE &&
                         CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        folder.c_str(), &startup, &process);
    for (HANDLE handle : {in, o, e})
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    if (!started)
        return -1;
    DWORD status = DWORD(-1);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return int(status);
}

}  // namespace quorvex::test
