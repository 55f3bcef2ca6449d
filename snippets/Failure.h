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

// The system's description of an errno value, without trailing blanks, line breaks and
// full stops.
std::string SystemReason(int error);

// "Cannot create file "PATH". REASON", PATH as given.
Failure CannotCreate(const std::string& path, int error);
Failure CannotCreate(const std::string& path, const std::string& reason);

}  // namespace quorvex
