#include "ShellExecute.h"
#include "WideText.h"

namespace quorvex {

void SendToShell(const ShellRequest& request, OwnerWindow owner, ShellExecuteFunction execute)
{
    const std::wstring operation = WideFromUtf8(request.operation);
    const std::wstring file = WideFromUtf8(request.file);
    const std::wstring parameters = WideFromUtf8(request.parameters);
    const std::wstring directory = WideFromUtf8(request.directory);
    execute(reinterpret_cast<HWND>(owner), operation.c_str(), file.c_str(), parameters.c_str(),
            directory.empty() ? nullptr : directory.c_str(), request.showCommand);
}

// The shell carries the request out as given; its result is not examined.
void OpenInBrowser(const std::string& path, OwnerWindow owner, const LaterFailure&)
{
    SendToShell(PreviewShellRequest(path), owner);
}

}  // namespace quorvex
