#pragma once

#include <string>
#include <string_view>

#include "Failure.h"

namespace quorvex {

// What a symbolic link at the path itself means to WriteTextFile.
enum class Links {
    Follow,   // the file it points to gets the content: what a user saving over a link means
    Replace,  // the link is replaced by a file and whatever it points to is never touched
};

// Writes bytes to a file, creating it or replacing its content. A regular file is replaced
// only once its new content is completely written and on the disk: a temporary file beside
// it is filled and renamed over it, keeping the old file's permission bits (a new file gets
// 0666 less the umask). Something that is not a regular file (/dev/null, a FIFO) is written
// in place, never replaced. Throws Failure with "Cannot create file "PATH". REASON" when the
// file cannot be created or replaced (a read-only file of that name included) and "Stream
// write error" when writing fails afterwards; either way an old file is left as it was and
// no temporary file stays behind. PATH is shown as given, never the temporary file's.
void WriteTextFile(const std::string& path, std::string_view bytes, Links links = Links::Follow);

}  // namespace quorvex
