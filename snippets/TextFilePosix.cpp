// Replacing a file only once its new content is on the disk: a temporary file beside it,
// renamed over it. Everything is done relative to the open folder, so that a path as long as
// the system allows works, and a folder renamed meanwhile takes the temporary file with it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "OpenFolder.h"
#include "TextFile.h"

namespace quorvex {

namespace {

using Step = FileFailure::Step;

// The temporary file of the write in progress, for RemoveUnfinishedFile: its name is set
// before its folder is published, and the folder withdrawn before the name is reused.
std::atomic<int> unfinishedFolder{-1};
char unfinishedName[NAME_MAX + 1];

// Blocks the signals that end a program politely for as long as it lives, so that a
// temporary file and its entry in the register come and go together.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_;
};

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), std::size_t(1) << 30));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder opened only to name files in (and to sync where it can be read): the user may
// create files in a folder that they may not list.
OpenFolder OpenFolderAt(const std::string& shown, int at, const std::string& path)
{
    int fd = ::openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(at, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw FileFailure(Step::Create, shown, errno);
    return OpenFolder(fd);
}

bool SameFile(const struct stat& a, const char* path)
{
    struct stat b {};
    return ::stat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor that name stands for when the folder is the system's list of this process's
// open files (what /dev/stdout and /dev/fd/N lead to); -1 for anything else.
int OwnStream(int folder, const std::string& name)
{
    if (name.empty() || name.size() > 9 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    struct stat info {};
    if (::fstat(folder, &info) != 0 || !(SameFile(info, "/proc/self/fd") || SameFile(info, "/proc/thread-self/fd")))
        return -1;
    const int fd = std::stoi(name);
    return ::fcntl(fd, F_GETFD) == -1 ? -1 : fd;
}

// Where a path leads: the folder and the name in it of the file it names, with any chain of
// symbolic links at its end followed when asked; or an open stream of the process.
struct Place {
    OpenFolder folder;
    std::string name;
    int stream = -1;
};

Place Locate(const std::string& shown, const std::string& path, Links links)
{
    Place place{OpenFolderAt(shown, AT_FDCWD, FolderOf(path)), NameOf(path)};
    for (int hops = 0; links == Links::Follow; ++hops) {
        if ((place.stream = OwnStream(place.folder.Fd(), place.name)) >= 0)
            break;
        struct stat info {};
        if (place.name.empty() || ::fstatat(place.folder.Fd(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(info.st_mode))
            break;
        if (hops == 40)
            throw FileFailure(Step::Create, shown, ELOOP);
        std::string target(std::size_t(info.st_size) + 1, '\0');
        const ssize_t length = ::readlinkat(place.folder.Fd(), place.name.c_str(), target.data(), target.size());
        if (length < 0)
            throw FileFailure(Step::Create, shown, errno);
        if (std::size_t(length) == target.size())  // grew since: look again
            continue;
        target.resize(std::size_t(length));
        place.folder = OpenFolderAt(shown, place.folder.Fd(), FolderOf(target));
        place.name = NameOf(target);
    }
    return place;
}

// A file that replaces nothing yet: removed again unless it was renamed over the target.
class TemporaryFile {
public:
    // Created new, never through a link, beside the target, for the user alone.
    TemporaryFile(const std::string& shown, int folder, const std::string& target) : folder_(folder)
    {
        // Short enough that a target name of any allowed length leaves room for the suffix.
        const std::string stem = "." + target.substr(0, 200) + '.';
        std::mt19937 random{std::random_device{}()};
        const SignalsHeld held;
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            name_ = stem + std::to_string(random() % 1000000000);
            fd_ = ::openat(folder, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ < 0) {
            name_.clear();
            throw FileFailure(Step::Create, shown, errno);
        }
        std::memcpy(unfinishedName, name_.c_str(), name_.size() + 1);
        unfinishedFolder.store(folder);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (name_.empty())
            return;
        const SignalsHeld held;
        unfinishedFolder.store(-1);
        ::unlinkat(folder_, name_.c_str(), 0);
    }

    int Fd() const { return fd_; }

    bool Close()
    {
        return ::close(std::exchange(fd_, -1)) == 0;
    }

    // Puts the file in place of target; false with errno set when that fails.
    bool RenameTo(const std::string& target)
    {
        const SignalsHeld held;
        if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0)
            return false;
        unfinishedFolder.store(-1);
        name_.clear();
        return true;
    }

private:
    int folder_;
    std::string name_;
    int fd_ = -1;
};

// The permission bits a new file gets: 0666 less the umask. Read from the system where it
// tells, since setting the umask to learn it races with other threads creating files.
mode_t NewFileMode()
{
    unsigned mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return 0666 & ~mask;
    }
    const mode_t old = ::umask(022);
    ::umask(old);
    return 0666 & ~old;
}

void WriteToStream(const std::string& shown, int fd, std::string_view bytes)
{
    if (!WriteAll(fd, bytes))
        throw FileFailure(Step::Write, shown, errno);
}

// Devices and FIFOs are written where they are: a rename would put a plain file in their
// place (as root, even over /dev/null).
void WriteInPlace(const std::string& shown, int folder, const std::string& name, std::string_view bytes, Links links)
{
    // A file of the program's own (Links::Replace) that someone turned into a FIFO must not
    // hang the program waiting for a reader: without one, opening it fails at once.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (links == Links::Replace ? O_NOFOLLOW | O_NONBLOCK : 0);
    const int fd = ::openat(folder, name.c_str(), flags);
    if (fd < 0)
        throw FileFailure(Step::Create, shown, errno);
    if ((flags & O_NONBLOCK) != 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool written = WriteAll(fd, bytes);
    int error = errno;
    const bool closed = ::close(fd) == 0;
    if (written && !closed)
        error = errno;
    if (!(written && closed))
        throw FileFailure(Step::Write, shown, error);
}

// Gives the new file the old one's owner, group and permission bits. Owner first: changing
// it clears set-id bits that the mode then puts back.
void TakeOver(const std::string& shown, int fd, const struct stat& old)
{
    if (::geteuid() == 0) {
        // Where the file system keeps no owners (FAT), there is nothing to lose.
        if (old.st_uid != 0 || old.st_gid != ::getegid())
            static_cast<void>(::fchown(fd, old.st_uid, old.st_gid));
    } else if (old.st_gid != ::getegid() && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Only the group's members may give a file that group. Replacing the file regardless
        // would hand its group's permissions to the user's own group: the old file stays.
        throw FileFailure(Step::Create, shown, errno);
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        throw FileFailure(Step::Create, shown, errno);
}

}  // namespace

void WriteTextFileIn(int folder, const std::string& name, const std::string& shown, std::string_view bytes,
                     Links links)
{
    struct stat old {};
    const bool exists = !name.empty() && ::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && !name.empty() && errno != ENOENT)
        throw FileFailure(Step::Create, shown, errno);
    if (name.empty()) {  // the path ended in a slash: a folder, or nothing
        struct stat info {};
        throw FileFailure(Step::Create, shown, ::fstat(folder, &info) == 0 ? EISDIR : ENOENT);
    }
    if (exists && S_ISDIR(old.st_mode))
        throw FileFailure(Step::Create, shown, EISDIR);
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        return WriteInPlace(shown, folder, name, bytes, links);

    const bool replacing = exists && S_ISREG(old.st_mode);
    if (replacing) {
        // A file the user may not write is not replaced either, though its folder may allow it.
        const int probe = ::openat(folder, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (probe < 0)
            throw FileFailure(Step::Create, shown, errno);
        ::close(probe);
    }

    TemporaryFile file(shown, folder, name);
    if (!WriteAll(file.Fd(), bytes) || ::fsync(file.Fd()) != 0)
        throw FileFailure(Step::Write, shown, errno);
    if (replacing)
        TakeOver(shown, file.Fd(), old);
    else if (::fchmod(file.Fd(), NewFileMode()) != 0)
        throw FileFailure(Step::Create, shown, errno);
    if (!file.Close())
        throw FileFailure(Step::Write, shown, errno);
    if (!file.RenameTo(name))
        throw FileFailure(Step::Create, shown, errno);

    // The new name on the disk as well; a failure here loses nothing that was there before.
    ::fsync(folder);
}

void WriteTextFile(const std::string& path, std::string_view bytes, Links links)
{
    if (path.empty())
        throw FileFailure(Step::Create, path, ENOENT);
    const Place place = Locate(path, path, links);
    if (place.stream >= 0)
        return WriteToStream(path, place.stream, bytes);
    WriteTextFileIn(place.folder.Fd(), place.name, path, bytes, links);
}

void RemoveUnfinishedFile() noexcept
{
    const int folder = unfinishedFolder.exchange(-1);
    if (folder >= 0)
        ::unlinkat(folder, unfinishedName, 0);
}

}  // namespace quorvex
