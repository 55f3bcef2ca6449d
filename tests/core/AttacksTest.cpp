// The writer against another local user who tries to send its write elsewhere or to get hold
// of the new content: two real users, made for the test, one the victim (root too), the other
// the attacker, who works while the victim writes, again and again.
#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/acl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "KernelLinkRule.h"
#include "LocalUser.h"
#include "SkipRow.h"
#include "TempDir.h"
#include "TextFile.h"

namespace quorvex::test {
namespace {

namespace fs = std::filesystem;

// Runs body in a child process as account (root: unchanged), with the signals the front ends
// set; its return value is the child's exit status.
pid_t StartAs(const Account& account, const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGXFSZ, SIG_IGN);
        if (account.uid != 0 && !BecomeUnprivileged(account))
            _exit(100);
        _exit(body());
    }
    return child;
}

int ExitStatus(pid_t child)
{
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Own(const fs::path& path, const Account& account, mode_t mode)
{
    ASSERT_EQ(lchown(path.c_str(), account.uid, account.gid), 0) << path;
    if (!fs::is_symlink(path)) {
        ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
    }
}

class AttacksTest : public TempDir {
protected:
    void SetUp() override
    {
        TempDir::SetUp();
        std::string why;
        victim_ = LocalUser::Make("victim", why);
        attacker_ = victim_ ? LocalUser::Make("attacker", why) : nullptr;
        if (!attacker_)
            GTEST_SKIP() << "two local users are needed: " << why;
        ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    }

    std::unique_ptr<LocalUser> victim_;
    std::unique_ptr<LocalUser> attacker_;
};

// Another user swaps a name in a sticky folder that everyone may write, as fast as the system
// lets them, between a socket of theirs (written in place, as any stream) and a link of theirs
// to the victim's file, while the victim writes to that name: directly, as root, or through a
// link of the victim's own. The victim's file is never written, whichever the writer met,
// whatever the kernel's own rule for such links is set to.
TEST_F(AttacksTest, ANameSwappedBetweenASocketAndALinkIsNeverFollowed)
{
    struct Row {
        const char* title;
        bool rootVictim;
        bool throughOwnLink;
    };
    const Row rows[] = {
        {"a user writes to the name", false, false},
        {"root writes to the name", true, false},
        {"a user writes through a link of their own to the name", false, true},
    };
    // The writer keeps the rule itself: the kernel's own is off, as on many systems.
    const KernelLinkRule off('0');
    const fs::path shared = dir_ / "shared";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        fs::remove_all(shared);
        fs::create_directory(shared);
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        const Account victim = row.rootVictim ? Account{0, 0} : victim_->account;
        const fs::path home = dir_ / "home", notes = home / "notes.txt";
        fs::remove_all(home);
        fs::create_directory(home);
        std::ofstream(notes) << "my notes\n";
        Own(home, victim, 0700);
        Own(notes, victim, 0600);
        fs::create_symlink(shared / "page.html", home / "page.html");
        Own(home / "page.html", victim, 0);

        const pid_t attacker = StartAs(attacker_->account, [&] {
            const fs::path socketPath = shared / ".socket";
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (socket < 0 || bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                rename(socketPath.c_str(), (shared / "page.html").c_str()) != 0 ||
                symlink(notes.c_str(), (shared / ".swap").c_str()) != 0)
                return 1;
            for (;;)
                renameat2(AT_FDCWD, (shared / "page.html").c_str(), AT_FDCWD, (shared / ".swap").c_str(),
                          RENAME_EXCHANGE);
        });
        for (int wait = 0; wait < 5000 && !fs::is_symlink(shared / ".swap") && !fs::is_symlink(shared / "page.html");
             ++wait)
            usleep(1000);
        const std::string path = ((row.throughOwnLink ? home : shared) / "page.html").string();
        const pid_t writer = StartAs(victim, [&] {
            int refused = 0;
            for (int run = 0; run < 1000; ++run) {
                try {
                    WriteTextFile(path, "snippet\r\n");
                } catch (const Failure&) {
                    ++refused;
                }
            }
            return refused == 1000 ? 0 : 1;
        });
        EXPECT_EQ(ExitStatus(writer), 0) << "a write went through";
        kill(attacker, SIGKILL);
        ExitStatus(attacker);
        std::ifstream kept(notes);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "my notes\n");
    }
}

// Where the kernel lets anyone link any file they can reach (fs.protected_hardlinks off),
// another user plants a second name of the victim's file in a sticky folder that everyone may
// write, and the victim writes to that name: a file with more names is written in place
// elsewhere, but here the name is replaced, and the victim's file stays as it was.
TEST_F(AttacksTest, ASecondNamePlantedInAStickyFolderIsNotWrittenThrough)
{
    const KernelLinkRule off('0', "/proc/sys/fs/protected_hardlinks");
    if (!off.Set())
        GTEST_SKIP() << "fs.protected_hardlinks cannot be turned off here";
    const fs::path shared = dir_ / "shared", home = dir_ / "home", notes = home / "notes.txt";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    fs::create_directory(home);
    std::ofstream(notes) << "my notes\n";
    Own(home, victim_->account, 0711);
    Own(notes, victim_->account, 0600);
    const pid_t attacker = StartAs(attacker_->account, [&] {
        return link(notes.c_str(), (shared / "page.html").c_str()) == 0 ? 0 : 1;
    });
    ASSERT_EQ(ExitStatus(attacker), 0) << "the other user could not link the file";
    const pid_t writer = StartAs(victim_->account, [&] {
        WriteTextFile((shared / "page.html").string(), "snippet\r\n");
        return 0;
    });
    EXPECT_EQ(ExitStatus(writer), 0);
    std::ifstream kept(notes);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "my notes\n");
    std::ifstream page(shared / "page.html");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>()), "snippet\r\n");
}

// Where the file system has no unnamed files, a member of the file's group whom its access
// control list denies (u:OTHER:---) watches the folder and tries to open every new file in it
// for writing, to keep the descriptor and write into the user's file after the rename. The
// new file never lets them: it is made for its owner alone and has the list before the mode.
TEST_F(AttacksTest, ANamedNewFileNeverAdmitsWhomTheOldOneDenied)
{
    const fs::path site = dir_ / "site", page = site / "page.html";
    fs::create_directory(site);
    std::ofstream(page) << "old";
    Own(site, victim_->account, 0755);
    ASSERT_EQ(chown(page.c_str(), victim_->account.uid, attacker_->account.gid), 0);
    ASSERT_EQ(chmod(page.c_str(), 0660), 0);
    const std::string list = "u::rw-,u:" + std::to_string(attacker_->account.uid) + ":---,g::rw-,m::rw-,o::---";
    const acl_t acl = acl_from_text(list.c_str());
    const bool listed = acl && acl_set_file(page.c_str(), ACL_TYPE_ACCESS, acl) == 0;
    acl_free(acl);
    if (!listed)
        GTEST_SKIP() << "no access control lists here";

    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t attacker = StartAs(attacker_->account, [&] {
        close(report[0]);
        const int watch = inotify_init1(IN_CLOEXEC);
        if (watch < 0 || inotify_add_watch(watch, site.c_str(), IN_CREATE) < 0)
            return 1;
        const char ready = 'r';
        if (write(report[1], &ready, 1) != 1)
            return 1;
        alignas(inotify_event) char events[4096];
        for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
            for (char* at = events; at < events + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                at += sizeof(inotify_event) + event->len;
                const std::string name = (site / event->name).string();
                for (int attempt = 0; attempt < 20000; ++attempt) {
                    const int fd = open(name.c_str(), O_WRONLY | O_NOFOLLOW);
                    if (fd >= 0) {
                        const char won = 'w';
                        static_cast<void>(write(report[1], &won, 1));
                        break;
                    }
                    if (errno == ENOENT)
                        break;
                }
            }
        }
        return 0;
    });
    close(report[1]);
    char ready = 0;
    ASSERT_EQ(read(report[0], &ready, 1), 1);

    for (int run = 0; run < 300; ++run)
        WriteTextFile(page.string(), "new " + std::to_string(run), {.newFiles = NewFiles::Named});
    kill(attacker, SIGKILL);
    ExitStatus(attacker);
    std::string reported;
    char mark = 0;
    while (read(report[0], &mark, 1) == 1)
        reported += mark;
    close(report[0]);
    EXPECT_EQ(reported, "") << "the other user opened a new file for writing";
    struct stat info {};
    ASSERT_EQ(stat(page.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode_t(0660));
    EXPECT_EQ(info.st_gid, attacker_->account.gid);
}

}  // namespace
}  // namespace quorvex::test
