#include <cerrno>
#include <cstdio>
#include <memory>

#include "TextFile.h"

namespace quorvex {

// Without POSIX renames and links the file is written in place.
void WriteTextFile(const std::string& path, std::string_view bytes, Links)
{
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file)
        throw CannotCreate(path, errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         std::fflush(file.get()) == 0;
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed)
        throw Failure("Stream write error");
}

}  // namespace quorvex
