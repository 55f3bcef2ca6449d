// Where the preview goes on Windows: beside the program, as the shell's request expects; a
// copy in a folder the user cannot write uses the user's own local application data folder.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cerrno>
#include <string>

#include "Failure.h"
#include "Preview.h"
#include "WideText.h"

namespace quorvex {

// In UTF-8, as WriteTextFile takes names.
std::string ProgramFolder()
{
    // Paths may be longer than MAX_PATH; the buffer grows until the name fits.
    std::wstring executable(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, executable.data(), DWORD(executable.size()));
        if (length == 0)
            throw CannotCreate("preview.html", ENOENT);
        if (length < executable.size()) {
            executable.resize(length);
            break;
        }
        executable.resize(executable.size() * 2);
    }
    const std::size_t separator = executable.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        throw CannotCreate("preview.html", ENOENT);
    return Utf8FromWide(std::wstring_view(executable).substr(0, separator));
}

std::string PreviewPath() { return ProgramFolder() + "\\preview.html"; }

std::string LocalPreviewPath()
{
    PWSTR known = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &known);
    const std::wstring localAppData = SUCCEEDED(result) ? known : L"";
    CoTaskMemFree(known);
    if (localAppData.empty())
        throw CannotCreate("preview.html", ENOENT);
    const std::wstring folder = localAppData + L"\\Quorvex";
    const std::string path = Utf8FromWide(folder) + "\\preview.html";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw CannotCreate(path, GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT);
    return path;
}

}  // namespace quorvex
