// Real local accounts for tests where one user acts against another: made with useradd for
// the test and removed with userdel after it. POSIX systems only; only root can make them.
#pragma once

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Unprivileged.h"

namespace quorvex::test {

// Runs a command of the system's account tools (useradd, groupadd, gpasswd, userdel,
// groupdel). They refuse while another program holds the account files' lock, as a test
// running beside this one may, so a refusal is retried for a while.
inline bool RunAccountTool(const std::string& command)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int status = std::system((command + " >/dev/null 2>&1").c_str());
        if (status == 0)
            return true;
        // 10 (useradd, groupadd, userdel, groupdel) and 1 (gpasswd) are "cannot lock".
        if (!WIFEXITED(status) || (WEXITSTATUS(status) != 10 && WEXITSTATUS(status) != 1))
            return false;
        ::usleep(100 * 1000);
    }
    return false;
}

class LocalUser {
public:
    // A new account, with a group of its own, whose name starts with role; none where no
    // account can be made (not root, no useradd), with why in the answer's place.
    static std::unique_ptr<LocalUser> Make(const std::string& role, std::string& why)
    {
        if (::geteuid() != 0) {
            why = "only root can make the users";
            return nullptr;
        }
        const std::string name = "qv" + role.substr(0, 10) + std::to_string(::getpid());
        if (!RunAccountTool("useradd --system --no-create-home --user-group --shell /usr/sbin/nologin " + name)) {
            why = "useradd cannot make a user here";
            return nullptr;
        }
        std::unique_ptr<LocalUser> user(new LocalUser(name));
        const passwd* entry = ::getpwnam(name.c_str());
        if (!entry) {
            why = "the user made has no entry";
            return nullptr;
        }
        user->account = Account{entry->pw_uid, entry->pw_gid};
        return user;
    }
    LocalUser(const LocalUser&) = delete;
    LocalUser& operator=(const LocalUser&) = delete;
    ~LocalUser() { RunAccountTool("userdel " + name_); }

    const std::string& Name() const { return name_; }
    Account account{};

private:
    explicit LocalUser(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

}  // namespace quorvex::test
