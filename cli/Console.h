// Standard output and error as the system shows them: on Windows a console reads the bytes
// it is given in its own code page, so text for a console goes to it in UTF-16; a file or a
// pipe gets the bytes unchanged, as everywhere else.
#pragma once

#include <string_view>

namespace quorvex::cli {

// Writes the whole text to standard output; false, with errno set, when that failed.
bool WriteStandardOutput(std::string_view text);

// Sends what std::cerr is given to the console as UTF-16 when standard error is one.
void ShowStandardErrorOnConsole();

}  // namespace quorvex::cli
