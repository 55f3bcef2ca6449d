#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Fields.h"
#include "SourceLines.h"
#include "Unit3.h"

namespace quorvex {

// The native handle of the window a browser request belongs to (a HWND on Windows), or 0.
using OwnerWindow = std::uintptr_t;

// "preview.html" beside the program's executable, in the system's own path notation.
std::string PreviewPath();

// Opens the file in a new browser window without waiting for it or looking at the result.
// One body per platform: Internet Explorer through the shell on Windows, the desktop's
// default browser elsewhere.
void OpenInBrowser(const std::string& path, OwnerWindow owner);

// Where ShowPreview sends the file: OpenInBrowser, unless a test records it instead.
using BrowserOpener = std::function<void(const std::string& path, OwnerWindow owner)>;
extern BrowserOpener StartBrowser;

// Runs the writer into the lines, saves their text form as the preview file, empties the
// lines and opens the file in the browser. If the file cannot be written the Failure
// propagates: the lines keep the snippet and no browser starts.
void ShowPreview(Writer writer, const FieldValues& fields, SourceLines& lines, OwnerWindow owner);

}  // namespace quorvex
