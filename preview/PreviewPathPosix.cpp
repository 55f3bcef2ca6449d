// Where the preview goes on Linux and other POSIX systems: beside the program when that is
// a folder of the user's own, else in the user's cache folder. The folder is checked as it is
// opened and the file written relative to it, so that it cannot be swapped in between.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "Failure.h"
#include "OpenFolder.h"
#include "Preview.h"
#include "TextFile.h"

namespace quorvex {

namespace {

constexpr auto kPreviewName = "preview.html";

// The bin folders an install puts the program in (the configured prefix's and the package's),
// separated by colons.
#ifndef QUORVEX_INSTALL_BINDIRS
#define QUORVEX_INSTALL_BINDIRS ""
#endif
constexpr std::string_view kInstallFolders = QUORVEX_INSTALL_BINDIRS;

std::string Joined(const std::string& folder, std::string_view name)
{
    return (folder.ends_with('/') ? folder : folder + '/') + std::string(name);
}

bool IsInstallFolder(const std::string& folder)
{
    std::string_view rest = kInstallFolders;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string installed(rest.substr(0, colon));
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
        if (installed.empty())
            continue;
        if (installed == folder)
            return true;
        // The same folder under another name (/bin and /usr/bin on a merged system).
        char real[PATH_MAX];
        if (::realpath(installed.c_str(), real) && folder == real)
            return true;
    }
    return false;
}

// The user's cache folder for this program, by the XDG rules: a relative XDG_CACHE_HOME is
// ignored, as is a relative HOME.
std::string CacheFolder()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return Joined(cache, "quorvex");
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable && variable[0] == '/')
        home = variable;
    else if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir && user->pw_dir[0] == '/')
        home = user->pw_dir;
    else
        throw CannotCreate(kPreviewName, ENOENT);
    return Joined(Joined(home, ".cache"), "quorvex");
}

// Creates the folder and any missing parents, for the user alone.
void MakeFolder(const std::string& folder, const std::string& shown)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            throw CannotCreate(shown, ENOTDIR);
        return;
    }
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw CannotCreate(shown, errno);
        if (slash == std::string::npos)
            break;
    }
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw CannotCreate(shown, ENOTDIR);
}

// What a folder is to the preview: the one it is written in, or the one that holds that
// folder's name.
enum class Role { Holder, Parent };

// Whether the group has the user as its one member, as a user private group has (several
// systems make one for each user and set umask 002, so that the user's folders are writable by
// that group). No other account may have it as primary group and its member list may name no
// one else; a group without any member is no one's own. The rule OpenSSH on Debian applies to
// the files it trusts.
bool UsersOwnGroup(gid_t gid, uid_t user)
{
    const group* found = ::getgrgid(gid);
    const passwd* account = ::getpwuid(user);
    if (!found || !account)
        return false;
    const std::string userName = account->pw_name;
    std::size_t members = 0;
    for (char** member = found->gr_mem; member && *member; ++member) {
        if (*member != userName)
            return false;
        ++members;
    }
    bool othersHaveIt = false;
    ::setpwent();
    while (const passwd* other = ::getpwent()) {
        if (other->pw_gid != gid)
            continue;
        ++members;
        othersHaveIt = othersHaveIt || other->pw_uid != user;
    }
    ::endpwent();
    return members > 0 && !othersHaveIt;
}

// Why another user could replace the page the browser opens, or read it, through the open
// folder; empty when no one can. The folder the page is written in must be the user's own and
// writable by them alone; the one above it may also be the system's, or shared with the
// sticky bit, under which only an entry's owner may rename or remove it. A folder writable by
// the user's own private group is written by no one else.
std::string Exposure(int fd, Role role)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return SystemReason(errno);
    const bool own = info.st_uid == ::geteuid() || (role == Role::Parent && info.st_uid == 0);
    if (!own)
        return "belongs to another user";
    const bool shared = (info.st_mode & S_IWOTH) != 0 ||
                        ((info.st_mode & S_IWGRP) != 0 && !UsersOwnGroup(info.st_gid, ::geteuid()));
    if (shared && !(role == Role::Parent && (info.st_mode & S_ISVTX) != 0))
        return "can be written by other users";
    return {};
}

// The folder called name in parent, opened as it is, never through a link; the error number
// is left in errno when it cannot be opened.
int OpenNoLink(int parent, const std::string& name)
{
    return ::openat(parent, name.empty() ? "." : name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder the preview goes in, opened and checked, with the preview's path in it; or no
// folder and the reason, when it is unfit.
struct PreviewFolder {
    OpenFolder folder;
    std::string path;
    std::string problem;
};

std::string ProblemWith(const std::string& folder, const std::string& what)
{
    return "The folder \"" + folder + "\" " + what;
}

PreviewFolder Checked(const std::string& folder)
{
    PreviewFolder result{OpenFolder(), Joined(folder, kPreviewName), {}};
    const std::size_t slash = folder.rfind('/');
    const std::string above = slash == 0 ? "/" : folder.substr(0, slash);
    const std::string name = folder.substr(slash + 1);
    const OpenFolder parent(::open(above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.Fd() < 0) {
        result.problem = SystemReason(errno);
        return result;
    }
    if (const std::string exposure = Exposure(parent.Fd(), Role::Parent); !exposure.empty()) {
        result.problem = ProblemWith(above, exposure);
        return result;
    }
    OpenFolder opened(OpenNoLink(parent.Fd(), name));
    if (opened.Fd() < 0) {
        struct stat info {};
        const bool link = ::fstatat(parent.Fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
        result.problem = link ? ProblemWith(folder, "is a symbolic link") : SystemReason(errno);
        return result;
    }
    if (const std::string exposure = Exposure(opened.Fd(), Role::Holder); !exposure.empty()) {
        result.problem = ProblemWith(folder, exposure);
        return result;
    }
    result.folder = std::move(opened);
    return result;
}

// The preview's folder: beside the program in a folder of the user's own that only they may
// write, else the cache folder, made for the user alone where it is missing. A cache folder
// that another user could reach into is refused with the reason.
PreviewFolder OpenPreviewFolder()
{
    const std::string program = ProgramFolder();
    if (!IsInstallFolder(program) && ::faccessat(AT_FDCWD, program.c_str(), W_OK | X_OK, AT_EACCESS) == 0) {
        if (PreviewFolder beside = Checked(program); beside.folder.Fd() >= 0)
            return beside;
    }
    const std::string cache = CacheFolder();
    const std::string path = Joined(cache, kPreviewName);
    MakeFolder(cache, path);
    PreviewFolder checked = Checked(cache);
    if (checked.folder.Fd() < 0)
        throw Failure("Cannot create file \"" + path + "\". " + checked.problem);
    return checked;
}

}  // namespace

std::string ProgramFolder()
{
    // The system gives no longer path for a program than PATH_MAX.
    char link[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", link, sizeof link);
    if (length < 0)
        throw CannotCreate(kPreviewName, errno);
    if (std::size_t(length) == sizeof link)
        throw CannotCreate(kPreviewName, ENAMETOOLONG);
    const std::string executable(link, std::size_t(length));
    // Anything but an absolute path would put the preview somewhere unintended.
    const std::size_t slash = executable.rfind('/');
    if (!executable.starts_with('/') || slash == std::string::npos)
        throw CannotCreate(kPreviewName, ENOENT);
    return slash == 0 ? "/" : executable.substr(0, slash);
}

std::string PreviewPath()
{
    return OpenPreviewFolder().path;
}

std::string WritePreviewFile(std::string_view bytes)
{
    const PreviewFolder place = OpenPreviewFolder();
    WriteTextFileIn(place.folder.Fd(), kPreviewName, place.path, bytes, Links::Replace, NoReader::Refuse);
    return place.path;
}


}  // namespace quorvex
