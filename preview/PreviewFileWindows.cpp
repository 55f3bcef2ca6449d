// Writing the preview file on Windows: by its path, beside the program.
#include "Preview.h"
#include "TextFile.h"

namespace quorvex {

std::string WritePreviewFile(std::string_view bytes)
{
    const std::string path = PreviewPath();
    WriteTextFile(path, bytes, Links::Replace, NoReader::Refuse);
    return path;
}

}  // namespace quorvex
