#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvex {

// A failure the user is told about: what() is the text, as raised. The one handler that
// reports failures shows it through ShownText.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message as shown: a full stop is appended when the text ends in a character whose
// code is above that of the full stop.
std::string ShownText(std::string_view text);

// The system's description of an error number, without trailing blanks, line breaks and
// full stops.
std::string SystemReason(int error);

// Writes bytes to a file, creating it or replacing its content. Throws Failure with
// "Cannot create file "PATH". REASON" when the file cannot be created (nothing is created
// then) and "Stream write error" when writing fails afterwards (the file keeps what was
// written). PATH is shown as given.
void WriteTextFile(const std::string& path, std::string_view bytes);

}  // namespace quorvex
