// Where the preview goes on Linux and other POSIX systems: beside the program when that is
// a folder of the user's own, else in the user's cache folder. The folder is checked as it is
// opened and the file written relative to it, so that it cannot be swapped in between.
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "Failure.h"
#include "OpenFolder.h"
#include "Preview.h"
#include "PrivateFolder.h"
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

// The folder the preview goes in, opened and checked, with the preview's path in it.
struct PreviewFolder {
    OpenFolder folder;
    std::string path;
};

// The preview's folder: beside the program in a folder of the user's own that only they may
// write, else the cache folder, made for the user alone where it is missing. Either is checked
// up to the root; a cache folder that another user could reach into is refused with the reason.
// The path given back is the folder's real path, which only the user and root can change.
PreviewFolder OpenPreviewFolder()
{
    const uid_t user = ::geteuid();
    const std::string program = ProgramFolder();
    if (!IsInstallFolder(program) && ::faccessat(AT_FDCWD, program.c_str(), W_OK | X_OK, AT_EACCESS) == 0) {
        if (PrivateFolder beside = OpenPrivateFolder(program, user, Missing::Refuse); beside.folder.Fd() >= 0)
            return {std::move(beside.folder), Joined(beside.path, kPreviewName)};
    }
    const std::string cache = CacheFolder();
    PrivateFolder checked = OpenPrivateFolder(cache, user, Missing::Make);
    if (checked.folder.Fd() < 0)
        throw CannotCreate(Joined(cache, kPreviewName), checked.problem);
    return {std::move(checked.folder), Joined(checked.path, kPreviewName)};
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
