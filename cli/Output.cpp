#include "Output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "Console.h"
#include "TextFile.h"

namespace quorvex::cli {

namespace {

// The path as the user will recognise it in a message: made absolute where that is possible
// (not for an empty name, nor when the current folder is gone). Only shown: the file itself is
// reached by the name given, which may be shorter than the absolute one.
std::string FullPath(const std::string& path)
{
    if (path.empty())
        return path;
    // UTF-8 both ways: Windows would read plain strings in its ANSI code page.
    std::error_code error;
    const std::filesystem::path full =
        std::filesystem::absolute(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
    if (error)
        return path;
    const std::u8string utf8 = full.u8string();
    return std::string(utf8.begin(), utf8.end());
}

#ifndef _WIN32
extern "C" void EndOnSignal(int signal)
{
    RemoveUnfinishedFile();
    // The handler was reset on entry: the signal now ends the program as it would have.
    std::raise(signal);
}
#endif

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
        WriteTextFile(name, bytes);
}

std::string FailureText(const Failure& failure)
{
    const auto* file = dynamic_cast<const FileFailure*>(&failure);
    if (!file)
        return ShownText(failure.what());
    if (file->step == FileFailure::Step::Create)
        return ShownText(CannotCreate(FullPath(file->path), file->error).what());
    return ShownText("Cannot write file \"" + FullPath(file->path) + "\". " + SystemReason(file->error));
}

std::string StandardOutputFailureText(int error)
{
    return ShownText("Cannot write to standard output. " + SystemReason(error));
}

void RemoveUnfinishedFilesOnSignals()
{
#ifndef _WIN32
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : signals)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : signals) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
#endif
}

}  // namespace quorvex::cli
