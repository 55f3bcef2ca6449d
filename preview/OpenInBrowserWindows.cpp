#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include "Preview.h"
#include "ShellRequest.h"

namespace quorvex {

// The shell carries the request out as given; its result is not examined.
void OpenInBrowser(const std::string& path, OwnerWindow owner, const LaterFailure&)
{
    const ShellRequest request = PreviewShellRequest(path);
    ShellExecuteA(reinterpret_cast<HWND>(owner), request.operation.c_str(), request.file.c_str(),
                  request.parameters.c_str(), request.directory.empty() ? nullptr : request.directory.c_str(),
                  request.showCommand);
}

}  // namespace quorvex
