// Replacing a file only once its new content is on the disk: a temporary file beside it, put
// in its place by ReplaceFileW, which gives the new content the old file's attributes, security
// descriptor and other streams. Names are UTF-8 and opened as the wide strings Windows keeps,
// so that any name works whatever the ANSI code page.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <random>
#include <string_view>

#include "TextFile.h"
#include "WideText.h"

namespace quorvex {

namespace {

// The errno value for a Windows error code, so that the texts read as they do on Linux; EIO
// for one that has no counterpart.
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

// The system's own words for an error, in the user's language, as SystemReason trims them.
std::string WindowsReason(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason(text ? text : L"", length);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == L' ' || reason.back() == L'\r' || reason.back() == L'\n' ||
                               reason.back() == L'.'))
        reason.pop_back();
    return reason.empty() ? "Windows error " + std::to_string(error) : Utf8FromWide(reason);
}

// The failures of WriteTextFile, with their parts for a front end that words them otherwise: in
// the words the same failure has on Linux where there is one, else in Windows' own.
FileFailure Failed(FileFailure::Step step, const std::string& path, DWORD error)
{
    const int number = error == ERROR_SUCCESS ? EIO : ErrnoOf(error);
    if (number == EIO && error != ERROR_SUCCESS)
        return FileFailure(step, path, number, WindowsReason(error));
    return FileFailure(step, path, number);
}

FileFailure CannotCreateFile(const std::string& path, DWORD error)
{
    return Failed(FileFailure::Step::Create, path, error);
}

FileFailure StreamWriteError(const std::string& path, DWORD error)
{
    return Failed(FileFailure::Step::Write, path, error);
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

// The names Windows keeps for its devices in every folder, whatever follows a dot: "AUX.html"
// opens the device. NUL, where writing goes nowhere, is what a user means by it and stays.
constexpr std::wstring_view kDeviceNames[] = {L"CON", L"PRN", L"AUX", L"CONIN$", L"CONOUT$"};
constexpr std::wstring_view kNumberedDevices[] = {L"COM", L"LPT"};
constexpr std::wstring_view kDeviceNumbers = L"123456789\u00B9\u00B2\u00B3";

// The device a path's last part names, or nothing. A path that starts with \\?\ is taken
// literally, devices' names included.
std::wstring DeviceNamed(const std::string& path)
{
    if (path.starts_with("\\\\?\\"))
        return {};
    std::wstring base = WideFromUtf8(path.substr(NameStart(path)));
    base = base.substr(0, base.find_first_of(L".:"));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t& c : base)
        c = wchar_t(std::towupper(c));
    const bool named = std::find(std::begin(kDeviceNames), std::end(kDeviceNames), base) != std::end(kDeviceNames);
    const bool numbered = base.size() == 4 && kDeviceNumbers.find(base[3]) != std::wstring_view::npos &&
                          std::find(std::begin(kNumberedDevices), std::end(kNumberedDevices),
                                    std::wstring_view(base).substr(0, 3)) != std::end(kNumberedDevices);
    return named || numbered ? base : std::wstring();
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

// Held while a complete file is given its name: from the moment the system would no longer
// delete it on ending the program until it has its name, or is deleted.
SRWLOCK naming = SRWLOCK_INIT;

class NamingHeld {
public:
    NamingHeld() { AcquireSRWLockExclusive(&naming); }
    ~NamingHeld() { ReleaseSRWLockExclusive(&naming); }
    NamingHeld(const NamingHeld&) = delete;
    NamingHeld& operator=(const NamingHeld&) = delete;
};

// A file that replaces nothing yet: deleted again unless it was moved over the target. Until
// it is complete the system deletes it when it is closed, which ending the program does
// however it ends (Ctrl+C, the console closed, the task ended).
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
            file_.Reset(CreateFileW(path_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file_.Valid() && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
        if (!file_.Valid()) {
            const DWORD error = GetLastError();
            path_.clear();
            throw CannotCreateFile(shown, error);
        }
        DeleteOnClose(true);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { Discard(); }

    HANDLE Get() const { return file_.Get(); }

    // Gives the complete file the target's name: an old file is replaced with what it keeps
    // (replacing), a new name just taken. Throws the failure, with the file deleted, when it
    // cannot. A stop request meanwhile waits until it is over.
    void MoveOver(const std::string& shown, const std::wstring& target, bool replacing, DWORD attributes)
    {
        const NamingHeld held;
        if (!KeepAttributes(attributes) || !DeleteOnClose(false) || !file_.Close()) {
            const DWORD error = GetLastError();
            Discard();
            throw StreamWriteError(shown, error);
        }
        // ReplaceFileW keeps the old file's attributes, security descriptor and streams, and
        // fails rather than lose one of them. An old file gone meanwhile leaves a new name. It
        // is given full paths: wine's looks for a folder in the replaced file's name and fails
        // on a bare or slash-separated relative one.
        bool named = replacing && ReplaceFileW(FullPath(target).c_str(), FullPath(path_).c_str(), nullptr, 0,
                                               nullptr, nullptr);
        if (!named && (!replacing || GetLastError() == ERROR_FILE_NOT_FOUND))
            named = MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!named) {
            const DWORD error = GetLastError();
            Discard();
            throw CannotCreateFile(shown, error);
        }
        path_.clear();
    }

private:
    // The path as the system resolves it against the current folder, separators its own; the
    // path itself where it cannot tell.
    static std::wstring FullPath(const std::wstring& path)
    {
        std::wstring full(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
            if (length == 0)
                return path;
            if (length < full.size()) {
                full.resize(length);
                return full;
            }
            full.resize(length);
        }
    }

    // Closes the file and deletes it, unless it has been given the target's name.
    void Discard()
    {
        file_.Close();
        if (!path_.empty())
            DeleteFileW(path_.c_str());
        path_.clear();
    }

    // The old file's attributes, given to the new content before it takes the name: ReplaceFileW
    // carries them too, but not every implementation of it does (wine's does not).
    bool KeepAttributes(DWORD attributes)
    {
        constexpr DWORD kCarried = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY;
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kCarried) == 0)
            return true;
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = attributes & kCarried;
        return SetFileInformationByHandle(file_.Get(), FileBasicInfo, &basic, sizeof basic);
    }

    bool DeleteOnClose(bool deleted)
    {
        FILE_DISPOSITION_INFO disposition{BOOLEAN(deleted)};
        return SetFileInformationByHandle(file_.Get(), FileDispositionInfo, &disposition, sizeof disposition);
    }

    std::wstring path_;
    Handle file_{INVALID_HANDLE_VALUE};
};

}  // namespace

// Links are no concern here: Windows programs do not meet them in ordinary folders, and
// replacing a name replaces what has that name, whatever it is.
// A FIFO is no concern either: Windows has none that a path names.
void WriteTextFile(const std::string& path, std::string_view bytes, const WriteOptions&)
{
    if (path.empty())
        throw FileFailure(FileFailure::Step::Create, path, ENOENT);
    if (const std::wstring device = DeviceNamed(path); !device.empty())
        throw FileFailure(FileFailure::Step::Create, path, EINVAL,
                          "The name " + Utf8FromWide(device) + " belongs to a device, not to a file");
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (IsSeparator(path.back()))
        throw FileFailure(FileFailure::Step::Create, path, folder ? EISDIR : ENOENT);
    if (folder)
        throw FileFailure(FileFailure::Step::Create, path, EISDIR);
    // Read-only means not to be replaced either; the system would not stop an administrator.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        throw FileFailure(FileFailure::Step::Create, path, EACCES);

    // Whatever has the name now must be writable to be replaced: a file the user may not
    // write, or one another program holds without sharing, stays as it is.
    bool replacing = false;
    {
        Handle existing(CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        replacing = existing.Valid();
        if (!existing.Valid()) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND)
                throw CannotCreateFile(path, error);
        } else if (GetFileType(existing.Get()) != FILE_TYPE_DISK) {
            // A device (NUL, CON) or a pipe is written where it is, never replaced.
            const bool written = WriteAll(existing.Get(), bytes);
            if (!(existing.Close() && written))
                throw StreamWriteError(path, GetLastError());
            return;
        }
    }

    TemporaryFile file(path, path);
    if (!WriteAll(file.Get(), bytes) || !FlushFileBuffers(file.Get()))
        throw StreamWriteError(path, GetLastError());
    file.MoveOver(path, wide, replacing, replacing ? attributes : INVALID_FILE_ATTRIBUTES);
}

// Called from a console control handler's own thread, which then ends the program: once a
// naming under way is over, none other starts.
void RemoveUnfinishedFile() noexcept { AcquireSRWLockExclusive(&naming); }

}  // namespace quorvex
