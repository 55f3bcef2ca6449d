// Replacing a file only once its new content is on the disk: the content is written into a
// file without a name in the target's folder, which gets a name when it is complete.
// Everything is done relative to the open folder, so that a path as long as the system
// allows works, and a folder renamed meanwhile takes the new file with it.
#include <acl/libacl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <random>
#include <utility>

#include "OpenFolder.h"
#include "TextFile.h"

namespace quorvex {

namespace {

using Step = FileFailure::Step;

// The temporary name of the write in progress, for RemoveUnfinishedFile: its name is set
// before its folder is published, and the folder withdrawn before the name is reused.
std::atomic<int> unfinishedFolder{-1};
char unfinishedName[NAME_MAX + 1];

// The signals that end a program politely, whose handlers remove a temporary name.
constexpr std::initializer_list<int> kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// The signals a write raises for a size limit or a pipe whose reader left: failed writes
// here, which the caller hears of as errors, never signals that end the program.
constexpr std::initializer_list<int> kWriteSignals{SIGXFSZ, SIGPIPE};

// Blocks signals for as long as it lives. Ending signals are held so that a temporary name and
// its entry in the register come and go together; write signals are held, and those that the
// writes meanwhile raised are taken back, so that the write's own error remains.
class SignalsHeld {
public:
    SignalsHeld(std::initializer_list<int> signals, bool takeBack) : takeBack_(takeBack)
    {
        sigset_t pending;
        sigpending(&pending);
        sigemptyset(&held_);
        // One already pending is someone else's to receive.
        for (const int signal : signals)
            if (!(takeBack && sigismember(&pending, signal)))
                sigaddset(&held_, signal);
        pthread_sigmask(SIG_BLOCK, &held_, &before_);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld()
    {
        const int error = errno;  // the held call's, for its caller
        const timespec now{};
        while (takeBack_ && sigtimedwait(&held_, nullptr, &now) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
        errno = error;
    }

private:
    bool takeBack_;
    sigset_t held_;
    sigset_t before_;
};

bool WriteAll(int fd, std::string_view bytes)
{
    const SignalsHeld held(kWriteSignals, true);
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
// open files (what /dev/stdout and /dev/fd/N lead to); -1 for anything else. A number that is
// not open, or only as the writer's own folder, names nothing, as the shell finds it.
int OwnStream(const std::string& shown, int folder, const std::string& name)
{
    if (name.empty() || name.size() > 9 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    struct stat info {};
    if (::fstat(folder, &info) != 0 || !(SameFile(info, "/proc/self/fd") || SameFile(info, "/proc/thread-self/fd")))
        return -1;
    const int fd = std::stoi(name);
    if (fd == folder || ::fcntl(fd, F_GETFD) == -1)
        throw FileFailure(Step::Create, shown, ENOENT);
    return fd;
}

// The kernel's rule for links in shared folders (fs.protected_symlinks, on in Debian): in a
// sticky folder that everyone may write, a link is followed only when it is the user's own or
// the folder owner's, so that no other user can send a write elsewhere. The writer follows
// links itself, so it applies the rule itself, whatever the system is set to.
bool MayFollow(int folder, const struct stat& link)
{
    struct stat info {};
    if (::fstat(folder, &info) != 0)
        return false;
    const bool shared = (info.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == info.st_uid;
}

// A link's target in full: /proc gives the size of its links as 64, however long the target.
std::string LinkTarget(const std::string& shown, int folder, const std::string& name, std::size_t size)
{
    std::string target(std::max<std::size_t>(size, 64) + 1, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
        if (length < 0)
            throw FileFailure(Step::Create, shown, errno);
        if (std::size_t(length) < target.size())
            return target.substr(0, std::size_t(length));
        if (target.size() > 2 * PATH_MAX)
            throw FileFailure(Step::Create, shown, ENAMETOOLONG);
        target.resize(2 * target.size());
    }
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
        if ((place.stream = OwnStream(shown, place.folder.Fd(), place.name)) >= 0)
            break;
        struct stat info {};
        if (place.name.empty() || ::fstatat(place.folder.Fd(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(info.st_mode))
            break;
        if (hops == 40)
            throw FileFailure(Step::Create, shown, ELOOP);
        if (!MayFollow(place.folder.Fd(), info))
            throw FileFailure(Step::Create, shown, EACCES);
        const std::string target = LinkTarget(shown, place.folder.Fd(), place.name, std::size_t(info.st_size));
        place.folder = OpenFolderAt(shown, place.folder.Fd(), FolderOf(target));
        place.name = NameOf(target);
    }
    return place;
}

// The new content, in a file that has no name until it is complete, or where the file system
// has no such files a temporary name beside the target: removed again unless it was put in
// the target's place.
class NewFile {
public:
    // Made in the folder with the permissions mode asks for, less the umask or as the
    // folder's default access control list has it, as a file that open() creates.
    NewFile(const std::string& shown, int folder, const std::string& target, mode_t mode)
        : folder_(folder), stem_("." + target.substr(0, 200) + '.')  // leaves room for the suffix
    {
        fd_ = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0)
            return;
        // Not every file system keeps unnamed files.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            throw FileFailure(Step::Create, shown, errno);
        const SignalsHeld held(kEndingSignals, false);
        fd_ = Named([&](const char* name) {
            return ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
        });
        if (fd_ < 0)
            throw FileFailure(Step::Create, shown, errno);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        Unname();
    }

    int Fd() const { return fd_; }

    // Closes the file, having put it on the disk; false with errno set when that fails.
    bool Close()
    {
        if (::fsync(fd_) != 0)
            return false;
        unnamedFd_ = name_.empty() ? fd_ : -1;
        const int fd = std::exchange(fd_, -1);
        // An unnamed file stays open until it is linked: it would be gone otherwise.
        return unnamedFd_ >= 0 || ::close(fd) == 0;
    }

    // Gives the closed file the name target; taken says whether something has it now, which
    // only a rename can replace. False with errno set when that fails.
    bool PutInPlaceOf(const std::string& target, bool taken)
    {
        if (unnamedFd_ >= 0) {
            if (!taken)
                return LinkAs(target.c_str()) && Forget();
            const SignalsHeld held(kEndingSignals, false);
            if (Named([&](const char* name) { return LinkAs(name) ? 0 : -1; }) < 0)
                return false;
        }
        const SignalsHeld held(kEndingSignals, false);
        if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0)
            return false;
        unfinishedFolder.store(-1);
        name_.clear();
        return Forget();
    }

private:
    // Gives the file a fresh temporary name by make (returning a descriptor, or 0, or -1 with
    // errno set) and registers it; called with the ending signals held.
    template <typename Make>
    int Named(Make make)
    {
        std::mt19937 random{std::random_device{}()};
        int result = -1;
        for (int attempt = 0; attempt < 100 && result < 0; ++attempt) {
            name_ = stem_ + std::to_string(random() % 1000000000);
            result = make(name_.c_str());
            if (result < 0 && errno != EEXIST)
                break;
        }
        if (result < 0) {
            name_.clear();
            return result;
        }
        std::memcpy(unfinishedName, name_.c_str(), name_.size() + 1);
        unfinishedFolder.store(folder_);
        return result;
    }

    // Links the unnamed file into the folder. Through /proc, which any user may; the
    // descriptor itself serves where /proc is missing and the user may (root).
    bool LinkAs(const char* name) const
    {
        const std::string self = "/proc/self/fd/" + std::to_string(unnamedFd_);
        return ::linkat(AT_FDCWD, self.c_str(), folder_, name, AT_SYMLINK_FOLLOW) == 0 ||
               ::linkat(unnamedFd_, "", folder_, name, AT_EMPTY_PATH) == 0;
    }

    bool Forget()
    {
        ::close(std::exchange(unnamedFd_, -1));
        return true;
    }

    void Unname()
    {
        if (unnamedFd_ >= 0)
            ::close(unnamedFd_);
        if (name_.empty())
            return;
        const SignalsHeld held(kEndingSignals, false);
        unfinishedFolder.store(-1);
        ::unlinkat(folder_, name_.c_str(), 0);
    }

    int folder_;
    std::string stem_;
    std::string name_;  // the temporary name, while it has one
    int fd_ = -1;
    int unnamedFd_ = -1;  // closed for writing, still without a name
};

void WriteToStream(const std::string& shown, int fd, std::string_view bytes)
{
    if (!WriteAll(fd, bytes))
        throw FileFailure(Step::Write, shown, errno);
}

// Devices and FIFOs are written where they are: a rename would put a plain file in their
// place (as root, even over /dev/null).
void WriteInPlace(const std::string& shown, int folder, const std::string& name, std::string_view bytes, Links links,
                  NoReader noReader)
{
    // Without a reader, opening a FIFO without waiting fails at once.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (links == Links::Replace ? O_NOFOLLOW : 0) |
                      (noReader == NoReader::Refuse ? O_NONBLOCK : 0);
    const int fd = ::openat(folder, name.c_str(), flags);
    if (fd < 0) {
        const int error = errno;
        struct stat info {};
        const bool fifo = ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISFIFO(info.st_mode);
        if (error == ENXIO && fifo)
            throw FileFailure(Step::Create, shown, ENXIO, "No program is reading the pipe: nothing was written");
        throw FileFailure(Step::Create, shown, error);
    }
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

// A file that is a mount point (a bind mount) cannot be renamed over: it is written in place,
// as the shell's '>' writes it, with the space for the new content reserved first so that a
// full disk leaves it as it was.
void WriteOverMountPoint(const std::string& shown, int fd, std::string_view bytes)
{
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0 && errno != EOPNOTSUPP && !bytes.empty())
        throw FileFailure(Step::Write, shown, errno);
    if (::lseek(fd, 0, SEEK_SET) != 0 || !WriteAll(fd, bytes) || ::ftruncate(fd, off_t(bytes.size())) != 0 ||
        ::fsync(fd) != 0)
        throw FileFailure(Step::Write, shown, errno);
}

// "Its ... cannot be kept: REASON", for what the new file cannot take over from the old.
FileFailure CannotKeep(const std::string& shown, const std::string& what, int error)
{
    return FileFailure(Step::Create, shown, error, "Its " + what + " cannot be kept: " + SystemReason(error));
}

bool Unsupported(int error) { return error == ENOTSUP || error == ENOSYS; }

// The access control list, set through libacl; a list that says no more than the permission
// bits is removed, since the new file may have got one from the folder's default list.
void KeepAccessList(const std::string& shown, int from, int to)
{
    const std::unique_ptr<void, int (*)(void*)> acl(acl_get_fd(from), acl_free);
    if (!acl) {
        if (Unsupported(errno))
            return;
        throw CannotKeep(shown, "access control list", errno);
    }
    if (acl_equiv_mode(static_cast<acl_t>(acl.get()), nullptr) == 0) {
        if (::fremovexattr(to, "system.posix_acl_access") != 0 && errno != ENODATA && !Unsupported(errno))
            throw CannotKeep(shown, "access control list", errno);
        return;
    }
    if (acl_set_fd(to, static_cast<acl_t>(acl.get())) != 0)
        throw CannotKeep(shown, "access control list", errno);
}

// What the system fills in for get (a list of names, a value): asked for its size, then read,
// again while it grows meanwhile. False with errno set when that fails.
template <typename Get>
bool ReadGrowing(std::string& into, Get get)
{
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return false;
        into.resize(std::size_t(size));
        const ssize_t got = get(into.data(), into.size());
        if (got >= 0) {
            into.resize(std::size_t(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// Every extended attribute but the access control list, which KeepAccessList sets. One the
// new file already has with that value (a security label the system gave it) stays as it is.
void KeepAttributes(const std::string& shown, int from, int to)
{
    std::string names;
    if (!ReadGrowing(names, [&](char* list, std::size_t size) { return ::flistxattr(from, list, size); })) {
        if (Unsupported(errno))
            return;
        throw CannotKeep(shown, "extended attributes", errno);
    }
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* name = names.c_str() + at;
        if (std::strcmp(name, "system.posix_acl_access") == 0)
            continue;
        std::string value, present;
        if (!ReadGrowing(value, [&](char* data, std::size_t size) { return ::fgetxattr(from, name, data, size); }))
            throw CannotKeep(shown, std::string("extended attribute ") + name, errno);
        if (ReadGrowing(present, [&](char* data, std::size_t size) { return ::fgetxattr(to, name, data, size); }) &&
            present == value)
            continue;
        if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0)
            throw CannotKeep(shown, std::string("extended attribute ") + name, errno);
    }
}

// Gives the new file what the old one had: owner, group, permission bits, access control
// list and extended attributes. Owner first: changing it clears set-id bits that the mode
// then puts back; the mode before the list, which sets the bits of the list's mask.
void TakeOver(const std::string& shown, int fd, int oldFd, const struct stat& old)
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
    KeepAccessList(shown, oldFd, fd);
    KeepAttributes(shown, oldFd, fd);
}

}  // namespace

void WriteTextFileIn(int folder, const std::string& name, const std::string& shown, std::string_view bytes,
                     Links links, NoReader noReader)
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
        return WriteInPlace(shown, folder, name, bytes, links, noReader);

    const bool replacing = exists && S_ISREG(old.st_mode);
    // A file the user may not write is not replaced either, though its folder may allow it.
    // Its descriptor then reads what the new file takes over.
    const OpenDescriptor oldFile(replacing ? ::openat(folder, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY) : -1);
    if (replacing && (oldFile.Fd() < 0 || ::fstat(oldFile.Fd(), &old) != 0))
        throw FileFailure(Step::Create, shown, errno);

    // Replacing, the new content is the user's alone until it has the old file's permissions.
    NewFile file(shown, folder, name, replacing ? 0600 : 0666);
    if (!WriteAll(file.Fd(), bytes))
        throw FileFailure(Step::Write, shown, errno);
    if (replacing)
        TakeOver(shown, file.Fd(), oldFile.Fd(), old);
    if (!file.Close())
        throw FileFailure(Step::Write, shown, errno);
    // A link of that name (Links::Replace) is replaced too.
    if (!file.PutInPlaceOf(name, exists)) {
        if (errno != EBUSY || !replacing)
            throw FileFailure(Step::Create, shown, errno);
        return WriteOverMountPoint(shown, oldFile.Fd(), bytes);
    }

    // The new name on the disk as well; a failure here loses nothing that was there before.
    ::fsync(folder);
}

void WriteTextFile(const std::string& path, std::string_view bytes, Links links, NoReader noReader)
{
    if (path.empty())
        throw FileFailure(Step::Create, path, ENOENT);
    const Place place = Locate(path, path, links);
    if (place.stream >= 0)
        return WriteToStream(path, place.stream, bytes);
    WriteTextFileIn(place.folder.Fd(), place.name, path, bytes, links, noReader);
}

void RemoveUnfinishedFile() noexcept
{
    const int folder = unfinishedFolder.exchange(-1);
    if (folder >= 0)
        ::unlinkat(folder, unfinishedName, 0);
}

}  // namespace quorvex
