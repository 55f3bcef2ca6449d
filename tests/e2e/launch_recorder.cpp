// Stands in for the browser the preview asks the Windows shell for (iexplore.exe): writes its
// own command line, in UTF-8, to launches\launch-PID.txt beside itself and ends.
#include <windows.h>

#include <string>

#include "WideText.h"

int wmain()
{
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), DWORD(self.size())));
    const std::wstring folder = self.substr(0, self.find_last_of(L'\\'));
    const std::wstring name = folder + L"\\launches\\launch-" + std::to_wstring(GetCurrentProcessId());
    const std::string line = quorvex::Utf8FromWide(GetCommandLineW());
    // Written under another name and renamed, so that a reader never sees half of it.
    const HANDLE file = CreateFileW((name + L".part").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    const bool whole = WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr) && written == line.size();
    CloseHandle(file);
    return whole && MoveFileW((name + L".part").c_str(), (name + L".txt").c_str()) ? 0 : 1;
}
