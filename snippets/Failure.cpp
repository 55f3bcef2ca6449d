#include "Failure.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace quorvex {

std::string ShownText(std::string_view text)
{
    std::string shown(text);
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.')
        shown += '.';
    return shown;
}

std::string SystemReason(int error)
{
    std::string reason = std::system_category().message(error);
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\r' || reason.back() == '\n' ||
                               reason.back() == '.'))
        reason.pop_back();
    return reason;
}

void WriteTextFile(const std::string& path, std::string_view bytes)
{
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file)
        throw Failure("Cannot create file \"" + path + "\". " + SystemReason(errno));

    // A full disk may only show when the buffer is flushed or the file closed.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                         std::fflush(file.get()) == 0;
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed)
        throw Failure("Stream write error");
}

}  // namespace quorvex
