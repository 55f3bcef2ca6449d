#include "Failure.h"

#include <cerrno>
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
    // Error numbers are errno values everywhere; Windows's system category would read them as
    // Windows error codes ("File not found" for ENOENT).
    std::string reason = std::generic_category().message(error);
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\r' || reason.back() == '\n' ||
                               reason.back() == '.'))
        reason.pop_back();
    return reason;
}

Failure CannotCreate(const std::string& path, int error)
{
    return CannotCreate(path, SystemReason(error));
}

Failure CannotCreate(const std::string& path, const std::string& reason)
{
    return Failure("Cannot create file \"" + path + "\". " + reason);
}

}  // namespace quorvex
