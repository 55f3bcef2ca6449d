#include "Output.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "Console.h"
#include "Signals.h"
#include "TextFile.h"

namespace quorvex::cli {

namespace {

// The path as the user will recognise it in a message: made absolute where that is possible
// (not for an empty name, nor when the current folder is gone). Only shown: the file itself is
// reached by the name given, which may be shorter than the absolute one.
std::string FullPath(const std::string& path)
{
    // Windows takes a path after \\?\ literally, "/" included: it is absolute and shown as given.
    constexpr bool windows = std::filesystem::path::preferred_separator == L'\\';
    if (path.empty() || (windows && path.starts_with("\\\\?\\")))
        return path;
    // UTF-8 both ways: Windows would read plain strings in its ANSI code page.
    const std::filesystem::path given(std::u8string(path.begin(), path.end()));
    std::error_code error;
    // A plain relative name is joined to the current folder: Windows's own completion would
    // turn a device's name ("AUX.html") into the device's path.
    std::filesystem::path full = given.has_root_name() || given.has_root_directory()
                                     ? std::filesystem::absolute(given, error)
                                     : std::filesystem::current_path(error) / given;
    full.make_preferred();
    if (error)
        return path;
    const std::u8string utf8 = full.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace

bool StandardOutput::Flush(int& error)
{
    const std::string text = text_.str();
    errno = 0;
    if (WriteStandardOutput(text))
        return true;
    error = errno != 0 ? errno : EIO;
    return false;
}

void WriteOutput(const std::string& name, std::string_view bytes, StandardOutput& out)
{
    if (name == "-")
        out.Stream().write(bytes.data(), std::streamsize(bytes.size()));
    else
        WriteEndingOnSignals([&](const WriteStop* stop) { WriteTextFile(name, bytes, {.stop = stop}); });
}

std::string FailureText(const Failure& failure)
{
    const auto* file = dynamic_cast<const FileFailure*>(&failure);
    if (!file)
        return ShownText(failure.what());
    if (file->step == FileFailure::Step::Create)
        return ShownText(CannotCreate(FullPath(file->path), file->reason).what());
    return ShownText("Cannot write file \"" + FullPath(file->path) + "\". " + file->reason);
}

std::string StandardOutputFailureText(int error)
{
    return ShownText("Cannot write to standard output. " + SystemReason(error));
}

}  // namespace quorvex::cli
