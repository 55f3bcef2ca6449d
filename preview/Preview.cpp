/*
 * Passes a writer's snippet through a saved file to the opener.
 */
#include "Preview.h"

namespace quorvex {

void ShowPreview(Writer writer, const FieldValues& fields, SourceLines& lines, OwnerWindow owner,
                 const BrowserOpener& open)
{
    writer(fields, lines);
    const std::string path = WritePreviewFile(lines.TextForm());
    lines.Clear();
    // A throw here finds the lines already emptied.
    open(path, owner);
}

}  // namespace quorvex
