#include <cstdio>

#include "Console.h"

namespace quorvex::cli {

bool WriteStandardOutput(std::string_view text)
{
    // One call writes a text of any size straight through, so errno is this write's.
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

void ShowStandardErrorOnConsole() {}

}  // namespace quorvex::cli
