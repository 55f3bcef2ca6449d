// Walking a folder's path from the root and trusting each step only when no one but the user
// and root can change it: a folder higher up that another user may write lets them move the
// user's tree away and put theirs in its place, and a link of theirs can be pointed anywhere.
#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <memory>
#include <vector>

#include "Failure.h"
#include "PrivateFolder.h"
#include "Target.h"

namespace quorvex {

namespace {

std::string Joined(const std::string& folder, const std::string& name)
{
    return (folder.ends_with('/') ? folder : folder + '/') + name;
}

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

bool Owns(const struct stat& info, uid_t user) { return info.st_uid == user || info.st_uid == 0; }

struct AclFree {
    void operator()(acl_t acl) const { acl_free(acl); }
};
using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

bool Writes(acl_entry_t entry)
{
    acl_permset_t permissions = nullptr;
    return acl_get_permset(entry, &permissions) == 0 && acl_get_perm(permissions, ACL_WRITE) == 1;
}

// Whether an entry of the list lets someone other than the user or root write, the mask
// applied. A default list's entries are checked as they will be given to new files.
bool AclLetsOthersWrite(acl_t acl, const struct stat& info, uid_t user)
{
    bool maskWrites = true;
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (acl_get_tag_type(entry, &tag) == 0 && tag == ACL_MASK)
            maskWrites = Writes(entry);
    }
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (acl_get_tag_type(entry, &tag) != 0 || !Writes(entry))
            continue;
        switch (tag) {
        case ACL_OTHER:
            return true;
        case ACL_USER: {
            const auto* uid = static_cast<const uid_t*>(acl_get_qualifier(entry));
            const bool other = !uid || (*uid != user && *uid != 0);
            acl_free(const_cast<uid_t*>(uid));
            if (other && maskWrites)
                return true;
            break;
        }
        case ACL_GROUP_OBJ:
            // Without a mask the group's bits are the mode's, checked as such.
            if (maskWrites && !UsersOwnGroup(info.st_gid, user))
                return true;
            break;
        case ACL_GROUP: {
            const auto* gid = static_cast<const gid_t*>(acl_get_qualifier(entry));
            const bool other = !gid || !UsersOwnGroup(*gid, user);
            acl_free(const_cast<gid_t*>(gid));
            if (other && maskWrites)
                return true;
            break;
        }
        default:
            break;
        }
    }
    return false;
}

// Why someone other than the user or root may write the folder, or the files made in it
// (newFiles); empty when no one may. An error number is left in *error.
std::string OthersWrite(int fd, const struct stat& info, uid_t user, bool newFiles, int* error)
{
    // The descriptor is opened for its path alone; its access control list is read through
    // the system's name for it.
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    Acl access(acl_get_file(name.c_str(), ACL_TYPE_ACCESS));
    if (!access && errno != ENOTSUP && errno != ENOSYS) {
        *error = errno;
        return {};
    }
    const bool byMode = (info.st_mode & S_IWOTH) != 0 ||
                        ((info.st_mode & S_IWGRP) != 0 && !UsersOwnGroup(info.st_gid, user));
    if (access ? AclLetsOthersWrite(access.get(), info, user) : byMode)
        return "can be written by other users";
    if (newFiles && access) {
        Acl inherited(acl_get_file(name.c_str(), ACL_TYPE_DEFAULT));
        if (inherited && acl_entries(inherited.get()) > 0 && AclLetsOthersWrite(inherited.get(), info, user))
            return "gives other users write access to the files made in it";
    }
    return {};
}

std::string ProblemWith(const char* what, const std::string& path, const std::string& problem)
{
    return std::string("The ") + what + " \"" + path + "\" " + problem;
}

struct Step {
    OpenFolder fd;
    std::string path;
};

PrivateFolder Refused(std::string problem) { return {OpenFolder(), {}, std::move(problem)}; }

}  // namespace

PrivateFolder OpenPrivateFolder(const std::string& path, uid_t user, Missing missing)
{
    if (!path.starts_with('/'))
        return Refused(SystemReason(ENOENT));
    std::vector<Step> walked;
    walked.push_back({OpenFolder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)), "/"});
    std::deque<std::string> pending = PathNames(path);
    int links = 0;
    for (;;) {
        // Each folder reached is checked before any name is looked up in it.
        const Step& here = walked.back();
        struct stat info {};
        if (here.fd.Fd() < 0 || ::fstat(here.fd.Fd(), &info) != 0)
            return Refused(SystemReason(errno));
        if (!Owns(info, user))
            return Refused(ProblemWith("folder", here.path, "belongs to another user"));
        int error = 0;
        const std::string others = OthersWrite(here.fd.Fd(), info, user, false, &error);
        if (error != 0)
            return Refused(SystemReason(error));
        if (!others.empty() && (pending.empty() || (info.st_mode & S_ISVTX) == 0))
            return Refused(ProblemWith("folder", here.path, others));
        if (pending.empty())
            break;
        const std::string name = pending.front();
        pending.pop_front();
        if (name == "..") {
            if (walked.size() > 1)
                walked.pop_back();
            continue;
        }
        const std::string next = Joined(here.path, name);
        OpenFolder opened(::openat(here.fd.Fd(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (opened.Fd() < 0 && errno == ENOENT && missing == Missing::Make) {
            // The folder is made where it was missing, for the user alone, and then met as any other.
            if (::mkdirat(here.fd.Fd(), name.c_str(), 0700) != 0 && errno != EEXIST)
                return Refused(SystemReason(errno));
            pending.push_front(name);
            continue;
        }
        if (opened.Fd() < 0 || ::fstat(opened.Fd(), &info) != 0)
            return Refused(SystemReason(errno));
        if (S_ISLNK(info.st_mode)) {
            if (!Owns(info, user))
                return Refused(ProblemWith("link", next, "belongs to another user"));
            if (++links > kMostLinks)
                return Refused(SystemReason(ELOOP));
            // A link changed since it was measured is changed by its owner, the user or root:
            // whatever it says now is followed.
            std::string target;
            if (!ReadLinkText(opened.Fd(), std::size_t(info.st_size), target))
                return Refused(SystemReason(errno));
            if (target.starts_with('/'))
                walked.resize(1);
            const std::deque<std::string> more = PathNames(target);
            pending.insert(pending.begin(), more.begin(), more.end());
            continue;
        }
        if (!S_ISDIR(info.st_mode))
            return Refused(SystemReason(ENOTDIR));
        walked.push_back({std::move(opened), next});
    }

    // The folder the files go in: the user's own, and new files in it not given to others.
    Step& last = walked.back();
    struct stat info {};
    if (::fstat(last.fd.Fd(), &info) != 0)
        return Refused(SystemReason(errno));
    if (info.st_uid != user)
        return Refused(ProblemWith("folder", last.path, "belongs to another user"));
    int error = 0;
    if (const std::string others = OthersWrite(last.fd.Fd(), info, user, true, &error); !others.empty())
        return Refused(ProblemWith("folder", last.path, others));
    if (error != 0)
        return Refused(SystemReason(error));
    OpenFolder folder(::openat(last.fd.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Fd() < 0)
        return Refused(SystemReason(errno));
    return {std::move(folder), last.path, {}};
}

}  // namespace quorvex
