#pragma once
// Windows only: the shell call a preview request ends in, with the shell's entry passed in so
// that a test can record the call instead of starting a browser.

#include <windows.h>

#include <shellapi.h>

#include "Preview.h"
#include "ShellRequest.h"

namespace quorvex {

using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

// Hands the request to the shell in UTF-16, so that a folder name outside the ANSI code page
// reaches the browser whole; an empty directory is passed as none.
void SendToShell(const ShellRequest& request, OwnerWindow owner, ShellExecuteFunction execute = &ShellExecuteW);

}  // namespace quorvex
