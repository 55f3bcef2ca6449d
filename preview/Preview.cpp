#include "Preview.h"

#include "TextFile.h"

namespace quorvex {

BrowserOpener StartBrowser = [](const std::string& path, OwnerWindow owner) { OpenInBrowser(path, owner, {}); };

void ShowPreview(Writer writer, const FieldValues& fields, SourceLines& lines, OwnerWindow owner)
{
    writer(fields, lines);
    const std::string path = PreviewPath();
    WriteTextFile(path, lines.TextForm(), Links::Replace);
    lines.Clear();
    StartBrowser(path, owner);
}

}  // namespace quorvex
