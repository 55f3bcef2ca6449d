#include <QWidget>

#include "Preview.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

namespace quorvex {

// The shell opens the request as given; its result is not examined.
void LaunchBrowser(const BrowserRequest& request, QWidget* owner)
{
    const HWND window = owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    ShellExecuteA(window, request.operation.c_str(), request.file.c_str(), request.parameters.c_str(),
                  request.directory.empty() ? nullptr : request.directory.c_str(), request.showCommand);
}

}  // namespace quorvex
