#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "CarryOver.h"
#include "TextFile.h"

namespace quorvex {

namespace {

using Step = FileFailure::Step;

// The access control list travels through libacl, never as a raw attribute.
constexpr const char* kAccessListAttribute = "system.posix_acl_access";

// "Its ... cannot be kept: REASON", for what the new file cannot take over from the old.
FileFailure CannotKeep(const std::string& shown, const std::string& what, int error)
{
    return FileFailure(Step::Create, shown, error, "Its " + what + " cannot be kept: " + SystemReason(error));
}

bool Unsupported(int error) { return error == ENOTSUP || error == ENOSYS; }

// The old file's list, set whole: one that says no more than the permission bits leaves the
// new file none, though the folder's default list gave it one, and the bits of the list.
void KeepAccessList(const std::string& shown, int from, int to)
{
    const std::unique_ptr<void, int (*)(void*)> acl(acl_get_fd(from), acl_free);
    if (!acl) {
        if (Unsupported(errno))
            return;
        throw CannotKeep(shown, "access control list", errno);
    }
    if (acl_set_fd(to, static_cast<acl_t>(acl.get())) != 0 &&
        !(Unsupported(errno) && acl_equiv_mode(static_cast<acl_t>(acl.get()), nullptr) == 0))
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

// Every extended attribute but the access control list. One the new file already has with
// that value (a security label the system gave it) stays as it is.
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
        if (std::strcmp(name, kAccessListAttribute) == 0)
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

}  // namespace

void CarryOver(const std::string& shown, int to, int from, const struct stat& old)
{
    if (::geteuid() == 0) {
        // Where the file system keeps no owners (FAT), there is nothing to lose.
        if (old.st_uid != 0 || old.st_gid != ::getegid())
            static_cast<void>(::fchown(to, old.st_uid, old.st_gid));
    } else if (old.st_gid != ::getegid() && ::fchown(to, uid_t(-1), old.st_gid) != 0) {
        // Only the group's members may give a file that group. Replacing the file regardless
        // would hand its group's permissions to the user's own group: the old file stays.
        throw FileFailure(Step::Create, shown, errno);
    }
    KeepAttributes(shown, from, to);
    KeepAccessList(shown, from, to);
    // Set-id bits last: changing the owner clears them. The list's bits stay as they are.
    if (::fchmod(to, old.st_mode & 07777) != 0)
        throw FileFailure(Step::Create, shown, errno);
}

}  // namespace quorvex
