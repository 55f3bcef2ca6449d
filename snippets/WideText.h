#pragma once

// Windows keeps names and arguments as UTF-16; the program keeps all text as UTF-8.

#include <string>
#include <string_view>

namespace quorvex {

// Invalid sequences become U+FFFD, as the system's own conversions make them.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace quorvex
