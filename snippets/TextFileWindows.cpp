// Replacing a file only once its new content is on the disk, as on POSIX systems: a
// temporary file beside it, moved over it. Names are UTF-8 and opened as the wide strings
// Windows keeps, so that any name works whatever the ANSI code page.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "TextFile.h"
#include "WideText.h"

namespace quorvex {

namespace {

// The failures of WriteTextFile, with their parts for a front end that words them otherwise.
FileFailure CannotCreateFile(const std::string& path, int error)
{
    return FileFailure(FileFailure::Step::Create, path, error);
}

// The errno value for a Windows error code, so that the texts read as they do on Linux.
int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    default:
        return EIO;
    }
}

FileFailure StreamWriteError(const std::string& path, DWORD error)
{
    return FileFailure(FileFailure::Step::Write, path, error == ERROR_SUCCESS ? EIO : ErrnoOf(error));
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Where a name's last part starts: after the last separator, or after a drive ("C:page.html").
std::size_t NameStart(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos)
        return separator + 1;
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

bool WriteAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size(), std::size_t(1) << 30));
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }

    void Reset(HANDLE handle)
    {
        Close();
        handle_ = handle;
    }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    bool Close()
    {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle);
    }

private:
    HANDLE handle_;
};

// A file that replaces nothing yet: deleted again unless it was moved over the target.
class TemporaryFile {
public:
    // Created new beside target.
    TemporaryFile(const std::string& shown, const std::string& target)
    {
        const std::size_t nameStart = NameStart(target);
        const std::wstring stem =
            WideFromUtf8(target.substr(0, nameStart) + "." + target.substr(nameStart, 200) + ".");
        std::mt19937 random{std::random_device{}()};
        for (int attempt = 0; attempt < 100 && !file_.Valid(); ++attempt) {
            path_ = stem + std::to_wstring(random() % 1000000000);
            file_.Reset(CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
            if (!file_.Valid() && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
        if (!file_.Valid()) {
            const DWORD error = GetLastError();
            path_.clear();
            throw CannotCreateFile(shown, ErrnoOf(error));
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        file_.Close();
        if (!path_.empty())
            DeleteFileW(path_.c_str());
    }

    HANDLE Get() const { return file_.Get(); }
    const std::wstring& Path() const { return path_; }
    bool Close() { return file_.Close(); }
    void Keep() { path_.clear(); }

private:
    std::wstring path_;
    Handle file_{INVALID_HANDLE_VALUE};
};

}  // namespace

// Links are no concern here: Windows programs do not meet them in ordinary folders, and
// moving over a name replaces what has that name, whatever it is.
void WriteTextFile(const std::string& path, std::string_view bytes, Links)
{
    if (path.empty())
        throw CannotCreateFile(path, ENOENT);
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (IsSeparator(path.back()))
        throw CannotCreateFile(path, folder ? EISDIR : ENOENT);
    if (folder)
        throw CannotCreateFile(path, EISDIR);
    // Read-only means not to be replaced either; the system would not stop an administrator.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        throw CannotCreateFile(path, EACCES);

    // Whatever has the name now must be writable to be replaced: a file the user may not
    // write, or one another program holds without sharing, stays as it is.
    {
        Handle existing(CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!existing.Valid()) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND)
                throw CannotCreateFile(path, ErrnoOf(error));
        } else if (GetFileType(existing.Get()) != FILE_TYPE_DISK) {
            // A device (NUL, CON) or a pipe is written where it is, never replaced.
            const bool written = WriteAll(existing.Get(), bytes);
            if (!(existing.Close() && written))
                throw StreamWriteError(path, GetLastError());
            return;
        }
    }

    TemporaryFile file(path, path);
    if (!WriteAll(file.Get(), bytes) || !FlushFileBuffers(file.Get()) || !file.Close())
        throw StreamWriteError(path, GetLastError());
    if (!MoveFileExW(file.Path().c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw CannotCreateFile(path, ErrnoOf(GetLastError()));
    file.Keep();
}

}  // namespace quorvex
