#include "Preview.h"

namespace quorvex {

BrowserOpener StartBrowser = [](const std::string& path, OwnerWindow owner) { OpenInBrowser(path, owner, {}); };

void ShowPreview(Writer writer, const FieldValues& fields, SourceLines& lines, OwnerWindow owner)
{
    writer(fields, lines);
    const std::string path = WritePreviewFile(lines.TextForm());
    lines.Clear();
    StartBrowser(path, owner);
}

}  // namespace quorvex
