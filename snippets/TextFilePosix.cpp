// Replacing a file only once its new content is on the disk: a temporary file beside it,
// renamed over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "TextFile.h"

namespace quorvex {

namespace {

const Failure kStreamWriteError("Stream write error");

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

// The file a chain of symbolic links ends in (it need not exist); the path itself when it
// is no link.
std::string LinkTarget(const std::string& shown, std::string path)
{
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        if (hops == 40)
            throw CannotCreate(shown, ELOOP);
        std::string target(std::size_t(info.st_size) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            throw CannotCreate(shown, errno);
        if (std::size_t(length) == target.size())  // grew since: look again
            continue;
        target.resize(std::size_t(length));
        path = target.starts_with('/') ? target : FolderOf(path) + '/' + target;
    }
}

// A file that replaces nothing yet: removed again unless it was renamed over the target.
class TemporaryFile {
public:
    // Created new, never through a link, beside target.
    TemporaryFile(const std::string& shown, const std::string& target)
    {
        // Short enough that a target name of any allowed length leaves room for the suffix.
        const std::string stem = FolderOf(target) + "/." + NameOf(target).substr(0, 200) + '.';
        std::mt19937 random{std::random_device{}()};
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = stem + std::to_string(random() % 1000000000);
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ < 0)
            throw CannotCreate(shown, errno);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }

    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }

    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void Keep() { path_.clear(); }

private:
    std::string path_;
    int fd_ = -1;
};

// Devices and FIFOs are written where they are: a rename would put a plain file in their
// place (as root, even over /dev/null).
void WriteInPlace(const std::string& shown, const std::string& target, std::string_view bytes, Links links)
{
    // A file of the program's own (Links::Replace) that someone turned into a FIFO must not
    // hang the program waiting for a reader: without one, opening it fails at once.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (links == Links::Replace ? O_NOFOLLOW | O_NONBLOCK : 0);
    const int fd = ::open(target.c_str(), flags);
    if (fd < 0)
        throw CannotCreate(shown, errno);
    if ((flags & O_NONBLOCK) != 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool written = WriteAll(fd, bytes);
    if (!(::close(fd) == 0 && written))
        throw kStreamWriteError;
}

}  // namespace

void WriteTextFile(const std::string& path, std::string_view bytes, Links links)
{
    if (path.empty())
        throw CannotCreate(path, ENOENT);
    const std::string target = links == Links::Follow ? LinkTarget(path, path) : path;

    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        throw CannotCreate(path, errno);
    if (target.ends_with('/'))
        throw CannotCreate(path, exists ? EISDIR : ENOENT);
    if (exists && S_ISDIR(old.st_mode))
        throw CannotCreate(path, EISDIR);
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        return WriteInPlace(path, target, bytes, links);

    const bool replacing = exists && S_ISREG(old.st_mode);
    if (replacing) {
        // A file the user may not write is not replaced either, though its folder may allow it.
        const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (probe < 0)
            throw CannotCreate(path, errno);
        ::close(probe);
    }

    TemporaryFile file(path, target);
    if (!WriteAll(file.Fd(), bytes) || ::fsync(file.Fd()) != 0)
        throw kStreamWriteError;
    if (replacing) {
        // Owner first: changing it clears set-id bits that the mode then puts back. Only root
        // may give a file away, so for anyone else this fails and the copy stays their own.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            static_cast<void>(::fchown(file.Fd(), old.st_uid, old.st_gid));
        if (::fchmod(file.Fd(), old.st_mode & 07777) != 0)
            throw CannotCreate(path, errno);
    }
    if (!file.Close())
        throw kStreamWriteError;
    if (::rename(file.Path().c_str(), target.c_str()) != 0)
        throw CannotCreate(path, errno);
    file.Keep();

    // The new name on the disk as well; a failure here loses nothing that was there before.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

}  // namespace quorvex
