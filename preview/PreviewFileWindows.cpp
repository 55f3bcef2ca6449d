// Writing the preview file on Windows: by its path, beside the program, or in the user's local
// application data folder where the program's folder cannot be written (a copy unpacked under
// C:\Program Files, a read-only share).
#include <cerrno>

#include "Preview.h"
#include "TextFile.h"

namespace quorvex {

std::string WritePreviewFile(std::string_view bytes)
{
    const std::string beside = PreviewPath();
    try {
        WriteTextFile(beside, bytes, Links::Replace, NoReader::Refuse);
        return beside;
    } catch (const FileFailure& failure) {
        if (failure.step != FileFailure::Step::Create || (failure.error != EACCES && failure.error != EROFS))
            throw;
    }
    const std::string local = LocalPreviewPath();
    WriteTextFile(local, bytes, Links::Replace, NoReader::Refuse);
    return local;
}

}  // namespace quorvex
