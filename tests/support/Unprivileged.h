// Permission tests: root may write anything, so where permissions must apply a child process
// drops to the unprivileged user "nobody" first.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <optional>

namespace quorvex::test {

struct Account {
    uid_t uid;
    gid_t gid;
};

// The account a permission check runs as: ourselves when permissions already apply to us,
// nobody when we are root, none when we are root and there is no such user.
inline std::optional<Account> Unprivileged()
{
    if (::geteuid() != 0)
        return Account{::geteuid(), ::getegid()};
    if (const passwd* nobody = ::getpwnam("nobody"); nobody && nobody->pw_uid != 0)
        return Account{nobody->pw_uid, nobody->pw_gid};
    return std::nullopt;
}

// A second user besides Unprivileged(), for cases where one user acts against another (a link
// planted in a shared folder, an access list naming someone): when we are root, a user and
// group number that no account on the system has, which the kernel treats as a user like any
// other; none otherwise.
inline std::optional<Account> SecondUser()
{
    if (::geteuid() != 0)
        return std::nullopt;
    for (uid_t id = 60999; id > 60000; --id)
        if (!::getpwuid(id) && !::getgrgid(gid_t(id)))
            return Account{id, gid_t(id)};
    return std::nullopt;
}

// In a child process: becomes that account for good. False if that failed.
inline bool BecomeUnprivileged(const Account& account)
{
    if (::geteuid() == account.uid)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(account.gid, account.gid, account.gid) == 0 &&
           ::setresuid(account.uid, account.uid, account.uid) == 0 && ::geteuid() == account.uid;
}

}  // namespace quorvex::test
