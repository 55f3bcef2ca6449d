#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include "Console.h"
#include "WideText.h"

namespace quorvex::cli {

namespace {

// The console behind a standard handle, or nothing when the handle is a file, a pipe or
// missing.
HANDLE ConsoleOf(DWORD standardHandle)
{
    const HANDLE handle = GetStdHandle(standardHandle);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

bool WriteToConsole(HANDLE console, std::string_view text)
{
    const std::wstring wide = WideFromUtf8(text);
    // The console takes a bounded amount at a time.
    constexpr std::size_t kChunk = 8192;
    for (std::size_t at = 0; at < wide.size();) {
        const DWORD count = DWORD(std::min(kChunk, wide.size() - at));
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + at, count, &written, nullptr) || written == 0) {
            errno = EIO;
            return false;
        }
        at += written;
    }
    return true;
}

// std::cerr's text, held until the stream is flushed (it is after every output operation),
// so that a character is never split between two writes.
class ConsoleBuffer final : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console)
        : console_(console)
    {
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            held_.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        held_.append(text, std::size_t(count));
        return count;
    }

    int sync() override
    {
        const bool written = WriteToConsole(console_, held_);
        held_.clear();
        return written ? 0 : -1;
    }

private:
    HANDLE console_;
    std::string held_;
};

}  // namespace

bool WriteStandardOutput(std::string_view text)
{
    if (const HANDLE console = ConsoleOf(STD_OUTPUT_HANDLE))
        return WriteToConsole(console, text);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

void ShowStandardErrorOnConsole()
{
    if (const HANDLE console = ConsoleOf(STD_ERROR_HANDLE)) {
        static ConsoleBuffer buffer(console);
        std::cerr.rdbuf(&buffer);
    }
}

}  // namespace quorvex::cli
