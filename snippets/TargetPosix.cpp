// Following a path name by name, so that no decision rests on a name that could meanwhile be
// given to something else: every entry is opened once, without following it, and what is
// known of it comes from that descriptor.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>

#include "Target.h"

namespace quorvex {

namespace {

using Step = FileFailure::Step;

OpenDescriptor OpenEntry(const std::string& shown, int at, const char* name, int flags)
{
    const int fd = ::openat(at, name, O_PATH | O_CLOEXEC | flags);
    if (fd < 0)
        throw FileFailure(Step::Create, shown, errno);
    return OpenDescriptor(fd);
}

struct stat StatOf(const std::string& shown, int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw FileFailure(Step::Create, shown, errno);
    return info;
}

// A path that ends in "/" or "/." names a folder.
bool WantsFolder(const std::string& path) { return path.ends_with('/') || path.ends_with("/.") || path == "."; }

// The kernel's rule for links in shared folders: in a sticky folder that everyone may write, a
// link is followed only when it is the user's own or the folder owner's, so that no other user
// can send a write elsewhere.
bool MayFollow(const struct stat& folder, const struct stat& link)
{
    return !IsSharedFolder(folder) || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

std::string LinkText(const std::string& shown, int link, std::size_t size)
{
    std::string text;
    if (!ReadLinkText(link, size, text))
        throw FileFailure(Step::Create, shown, errno);
    return text;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool SameFile(const struct stat& a, const char* path)
{
    struct stat b {};
    return ::stat(path, &b) == 0 && SameFile(a, b);
}

// The system's list of this process's open files, which /dev/stdout and /dev/fd/N lead to.
bool IsOwnFiles(const struct stat& folder)
{
    return SameFile(folder, "/proc/self/fd") || SameFile(folder, "/proc/thread-self/fd");
}

// The descriptor that name stands for in the list of this process's open files; -1 for any
// other name. A number that is not open, or only as the walk's own folder, names nothing, as
// the shell finds it.
int OwnStream(const std::string& shown, const OpenDescriptor& folder, const struct stat& folderInfo,
              const std::string& name)
{
    if (name.size() > 9 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    if (!IsOwnFiles(folderInfo))
        return -1;
    const int fd = std::stoi(name);
    if (fd == folder.Fd() || ::fcntl(fd, F_GETFD) == -1)
        throw FileFailure(Step::Create, shown, ENOENT);
    return fd;
}

Target Walk(const std::string& shown, OpenDescriptor folder, std::deque<std::string> names, bool wantsFolder,
            Links links)
{
    if (names.empty())
        throw FileFailure(Step::Create, shown, wantsFolder ? EISDIR : ENOENT);
    for (int links_followed = 0;;) {
        const std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty();
        if (name == "..") {
            folder = OpenEntry(shown, folder.Fd(), "..", O_DIRECTORY);
            if (last)
                throw FileFailure(Step::Create, shown, EISDIR);
            continue;
        }
        const int fd = ::openat(folder.Fd(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            // Nothing of that name yet: the file is made there, though not among the open files.
            if (error == ENOENT && last && !wantsFolder && !IsOwnFiles(StatOf(shown, folder.Fd())))
                return Target{std::move(folder), name, OpenDescriptor(), {}};
            throw FileFailure(Step::Create, shown, error);
        }
        OpenDescriptor entry(fd);
        const struct stat info = StatOf(shown, entry.Fd());

        if (S_ISLNK(info.st_mode)) {
            const struct stat folderInfo = StatOf(shown, folder.Fd());
            if (last && !wantsFolder) {
                if (const int stream = OwnStream(shown, folder, folderInfo, name); stream >= 0)
                    return Target{std::move(folder), name, OpenDescriptor(), {}, stream};
                if (links == Links::Replace)
                    return Target{std::move(folder), name, std::move(entry), info};
            }
            if (++links_followed > kMostLinks)
                throw FileFailure(Step::Create, shown, ELOOP);
            if (!MayFollow(folderInfo, info))
                throw FileFailure(Step::Create, shown, EACCES);
            const std::string text = LinkText(shown, entry.Fd(), std::size_t(info.st_size));
            if (text.empty())
                throw FileFailure(Step::Create, shown, ENOENT);
            const std::deque<std::string> more = PathNames(text);
            if (last)
                wantsFolder = wantsFolder || WantsFolder(text);
            names.insert(names.begin(), more.begin(), more.end());
            if (text.front() == '/')
                folder = OpenEntry(shown, AT_FDCWD, "/", O_DIRECTORY);
            if (names.empty())  // a link to "/" or to a folder's "."
                throw FileFailure(Step::Create, shown, EISDIR);
            continue;
        }
        if (last) {
            if (wantsFolder)
                throw FileFailure(Step::Create, shown, S_ISDIR(info.st_mode) ? EISDIR : ENOTDIR);
            return Target{std::move(folder), name, std::move(entry), info};
        }
        if (!S_ISDIR(info.st_mode))
            throw FileFailure(Step::Create, shown, ENOTDIR);
        folder = std::move(entry);
    }
}

}  // namespace

bool IsSharedFolder(const struct stat& folder) { return (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH); }

std::deque<std::string> PathNames(const std::string& path)
{
    std::deque<std::string> names;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (std::string name = path.substr(at, slash - at); !name.empty() && name != ".")
            names.push_back(std::move(name));
        at = slash + 1;
    }
    return names;
}

// /proc gives the size of its links as 64, however long their text.
bool ReadLinkText(int link, std::size_t size, std::string& text)
{
    text.assign(std::max<std::size_t>(size, 64) + 1, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(link, "", text.data(), text.size());
        if (length < 0)
            return false;
        if (std::size_t(length) < text.size()) {
            text.resize(std::size_t(length));
            return true;
        }
        if (text.size() > 2 * PATH_MAX) {
            errno = ENAMETOOLONG;
            return false;
        }
        text.resize(2 * text.size());
    }
}

Target FindTarget(const std::string& shown, const std::string& path, Links links)
{
    OpenDescriptor start = OpenEntry(shown, AT_FDCWD, path.starts_with('/') ? "/" : ".", O_DIRECTORY);
    return Walk(shown, std::move(start), PathNames(path), WantsFolder(path), links);
}

Target FindTargetIn(const std::string& shown, int folder, const std::string& name, Links links)
{
    return Walk(shown, OpenEntry(shown, folder, ".", O_DIRECTORY), PathNames(name), WantsFolder(name), links);
}

OpenDescriptor ReopenForWriting(const std::string& shown, const Target& target, int flags)
{
    flags |= O_CLOEXEC | O_NOCTTY;
    const std::string self = "/proc/self/fd/" + std::to_string(target.entry.Fd());
    int fd = ::open(self.c_str(), flags);
    const bool noProc = fd < 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0;
    if (noProc)
        fd = ::openat(target.folder.Fd(), target.name.c_str(), flags | O_NOFOLLOW);
    if (fd < 0)
        throw FileFailure(Step::Create, shown, errno);
    OpenDescriptor opened(fd);
    if (!SameFile(StatOf(shown, opened.Fd()), target.info))
        throw FileFailure(Step::Create, shown, EAGAIN);
    return opened;
}

}  // namespace quorvex
