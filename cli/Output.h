// Where quorvex-cli's output goes: standard output, or the file that -o names.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "Failure.h"

namespace quorvex::cli {

// What the command line writes to standard output, collected and written at the end so that a
// failure is known with its cause.
class StandardOutput {
public:
    std::ostream& Stream() { return text_; }
    // Writes the text; false, with the system's error number in error, when that failed.
    bool Flush(int& error);

private:
    std::ostringstream text_;
};

// Sends bytes where -o asked: "-" is standard output; any other name goes to the core's
// writer, which replaces a regular file whole and writes a stream or device in place.
void WriteOutput(const std::string& name, std::string_view bytes, StandardOutput& out);

// The message for a failure of WriteOutput: the file named in full and, for a failed write,
// the cause.
std::string FailureText(const Failure& failure);

// The message for a failed write to standard output.
std::string StandardOutputFailureText(int error);

}  // namespace quorvex::cli
