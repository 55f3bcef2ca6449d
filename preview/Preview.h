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

// The folder that holds the program's executable, as the system names it: its bytes, not a
// decoded string, so that any folder name works. Throws Failure when the system cannot tell.
std::string ProgramFolder();

// Where the preview file goes, in the system's own path notation. "preview.html" beside the
// program when it runs from a folder the user can write (a copy in a folder of one's own);
// an installed program (in the install prefix's bin folder, whoever runs it) or one in a
// folder the user cannot write uses "quorvex/preview.html" in the user's cache folder
// ($XDG_CACHE_HOME when absolute, else ~/.cache), creating that folder for the user alone.
// Throws Failure when neither can be told or made.
std::string PreviewPath();

// Opens the file in a new browser window without waiting for it or looking at the result.
// One body per platform: Internet Explorer through the shell on Windows, the desktop's
// default browser elsewhere.
void OpenInBrowser(const std::string& path, OwnerWindow owner);

// Where ShowPreview sends the file: OpenInBrowser, unless a test records it instead.
using BrowserOpener = std::function<void(const std::string& path, OwnerWindow owner)>;

// Runs the writer into the lines, saves their text form as the preview file, empties the
// lines and opens the file in the browser through OPEN. The file is replaced whole, never written
// through a link that has its name. If it cannot be written the Failure propagates: the
// lines keep the snippet and no browser starts.
void ShowPreview(Writer writer, const FieldValues& fields, SourceLines& lines, OwnerWindow owner,
                 const BrowserOpener& open);

}  // namespace quorvex
