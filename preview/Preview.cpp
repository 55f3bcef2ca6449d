#include "Preview.h"

#include "TextFile.h"

namespace quorvex {

void ShowPreview(Writer writer, const FieldValues& fields, SourceLines& lines, OwnerWindow owner,
                 const BrowserOpener& open)
{
    writer(fields, lines);
    const std::string path = PreviewPath();
    WriteTextFile(path, lines.TextForm(), Links::Replace);
    lines.Clear();
    open(path, owner);
}

}  // namespace quorvex
