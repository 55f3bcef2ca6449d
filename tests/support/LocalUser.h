// Real local accounts for tests where one user acts against another: made with useradd for
// the test and removed with userdel after it. POSIX systems only; only root can make them.
#pragma once

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Unprivileged.h"

namespace quorvex::test {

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
        const std::string add = "useradd --system --no-create-home --user-group --shell /usr/sbin/nologin " + name +
                                " >/dev/null 2>&1";
        if (std::system(add.c_str()) != 0) {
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
    ~LocalUser() { static_cast<void>(std::system(("userdel " + name_ + " >/dev/null 2>&1").c_str())); }

    const std::string& Name() const { return name_; }
    Account account{};

private:
    explicit LocalUser(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

}  // namespace quorvex::test
