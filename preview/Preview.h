#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Fields.h"
#include "SourceLines.h"
#include "Unit3.h"

namespace quorvex {

// The native handle of the window a browser request belongs to (a HWND on Windows), or 0.
using OwnerWindow = std::uintptr_t;

// The folder that holds the program's executable, as the system names it: its bytes, not a
// decoded string, so that any folder name works. Throws Failure when the system cannot tell.
std::string ProgramFolder();

// Where the preview file goes, in the system's own path notation.
// POSIX: "preview.html" beside the program when it runs from a folder of the user's own that
// no one else may write (a copy in a folder of one's own); an installed program (in the install
// prefix's bin folder, whoever runs it) or one in any other folder (one the user cannot write,
// or a shared one) uses "quorvex/preview.html" in the user's cache folder ($XDG_CACHE_HOME when
// absolute, else ~/.cache), creating missing folders for the user alone. Either folder is
// checked from the root down (OpenPrivateFolder) and the path is its real one, which only the
// user and root can change; a folder beside the program that fails the check is passed over.
// Throws Failure when neither can be told or made, or when the cache folder fails the check:
// another user could then replace the page the browser opens or read it.
// Windows: "preview.html" beside the program, the installed one's too (its folder is the
// user's own, and removing the program removes the file); WritePreviewFile falls back to
// LocalPreviewPath where that folder cannot be written.
std::string PreviewPath();

#ifdef _WIN32
// Windows: "Quorvex\preview.html" in the user's local application data folder, the folder
// made where it is missing.
std::string LocalPreviewPath();
#endif

// Writes bytes as the preview file where PreviewPath says, replacing it whole and never
// through a link of that name, and gives back its path. On POSIX systems the folder is checked
// as it is opened and the file written relative to it, so it cannot be swapped in between.
std::string WritePreviewFile(std::string_view bytes);

// A failure that becomes known after the click has ended, as the text the user reads.
using LaterFailure = std::function<void(const std::string& text)>;

// Opens the file in a new browser window without waiting for the browser. One body per
// platform. On Windows, Internet Explorer through the shell, its result not examined.
// Elsewhere the desktop's default browser through xdg-open, in a session of its own so that
// it outlives the program: a launcher that cannot be started throws Failure; one that ends
// with an error is told to reportLater (standard error when that is empty). Both texts name
// the file, so that the user can open it by hand.
void OpenInBrowser(const std::string& path, OwnerWindow owner, const LaterFailure& reportLater);

// Where ShowPreview sends the file: OpenInBrowser, unless a test records it instead.
using BrowserOpener = std::function<void(const std::string& path, OwnerWindow owner)>;

// Runs the writer into the lines, saves their text form as the preview file, empties the
// lines and opens the file in the browser through OPEN. The file is replaced whole, never written
// through a link that has its name. If it cannot be written the Failure propagates: the
// lines keep the snippet and no browser starts.
void ShowPreview(Writer writer, const FieldValues& fields, SourceLines& lines, OwnerWindow owner,
                 const BrowserOpener& open);

}  // namespace quorvex
