// Where the preview goes on Linux and other POSIX systems: beside the program when that is
// a folder of the user's own, else in the user's cache folder.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "Failure.h"
#include "Preview.h"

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
    const std::string folder = ProgramFolder();
    if (!IsInstallFolder(folder) && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
        return Joined(folder, kPreviewName);
    const std::string cache = CacheFolder();
    MakeFolder(cache, Joined(cache, kPreviewName));
    return Joined(cache, kPreviewName);
}


}  // namespace quorvex
