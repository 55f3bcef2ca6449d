#pragma once

#include <functional>
#include <string>

#include "Fields.h"
#include "SourceLines.h"
#include "Unit3.h"

class QWidget;

namespace quorvex {

// A request to the shell to open a program on a document, as ShellExecuteA takes it.
// An empty directory means none.
struct BrowserRequest {
    std::string operation;
    std::string file;
    std::string parameters;
    std::string directory;
    int showCommand = 1;  // SW_SHOWNORMAL

    bool operator==(const BrowserRequest&) const = default;
};

// The folder that holds the program's executable, as the system names it: its bytes, not a
// decoded string, so that any folder name works. Throws Failure when the system cannot tell.
std::string ProgramFolder();

// Where the preview file goes, in the system's own path notation. "preview.html" beside the
// program when it runs from a folder the user can write (a copy in a folder of one's own);
// an installed program (in the install prefix's bin folder, whoever runs it) or one in a
// folder the user cannot write uses "quorvex/preview.html" in the user's cache folder
// ($XDG_CACHE_HOME when absolute, else ~/.cache). Throws Failure when neither can be told.
std::string PreviewPath();

// Internet Explorer in a new window on the given file; the path goes unquoted.
BrowserRequest PreviewRequest(const std::string& path);

// Carries out a browser request without waiting for it or looking at its result. The body
// depends on the platform: the shell on Windows, the desktop's default browser elsewhere.
void LaunchBrowser(const BrowserRequest& request, QWidget* owner);

// Where ShowPreview sends its request: LaunchBrowser, unless a test records it instead.
using BrowserLauncher = std::function<void(const BrowserRequest& request, QWidget* owner)>;
extern BrowserLauncher StartBrowser;

// Runs the writer into the lines, saves their text form as the preview file, empties the
// lines and asks for the browser. The file is replaced whole, never written through a link
// that has its name. If it cannot be written the Failure propagates: the lines keep the
// snippet and no browser starts.
void ShowPreview(Writer writer, const FieldValues& fields, SourceLines& lines, QWidget* owner);

}  // namespace quorvex
