// Writing files and the text of the failures the user reads.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>

#include "Failure.h"
#include "SkipRow.h"
#include "TempDir.h"
#include "TextFile.h"
#ifndef _WIN32
#include "KernelLinkRule.h"
#include "Unprivileged.h"
#endif

namespace quorvex::test {
namespace {

namespace fs = std::filesystem;

std::string EveryByte()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes + "\r\n\n\r" + std::string(200000, 'q') + "\r\n";
}

using WriteTextFileTest = TempDir;

TEST_F(WriteTextFileTest, WritesTheBytesExactly)
{
    for (const std::string& bytes : {EveryByte(), std::string{}, std::string("a\r\nb\r\n")}) {
        const std::string path = PathOf("out.html");
        WriteTextFile(path, bytes);
        EXPECT_TRUE(Read(path) == bytes) << bytes.size() << " bytes";
    }
}

TEST_F(WriteTextFileTest, ReplacesALongerFileCompletely)
{
    const std::string path = PathOf("old.html");
    WriteTextFile(path, std::string(5000, 'o'));
    WriteTextFile(path, "new\r\n");
    EXPECT_EQ(Read(path), "new\r\n");
}

void ExpectFailure(const std::string& path, const std::string& expected, Links links = Links::Follow)
{
    try {
        WriteTextFile(path, "text\r\n", links);
        ADD_FAILURE() << "no failure for " << path;
    } catch (const Failure& failure) {
        EXPECT_EQ(std::string(failure.what()), expected);
    }
}

TEST_F(WriteTextFileTest, MissingFolderCannotBeCreatedAndNothingIsLeft)
{
    const std::string path = PathOf("no-such-folder/out.html");
    ExpectFailure(path, "Cannot create file \"" + path + "\". No such file or directory");
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(WriteTextFileTest, PathIsShownAsGiven)
{
    const std::string relative = "quorvex-no-such-folder/sub/../out.html";
    ExpectFailure(relative, "Cannot create file \"" + relative + "\". No such file or directory");
}

TEST_F(WriteTextFileTest, AFolderIsNoFile)
{
    ExpectFailure(dir_.string(), "Cannot create file \"" + dir_.string() + "\". Is a directory");
}

std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

#ifndef _WIN32
// Where the new content waits until it is complete: both ways are taken.
constexpr NewFiles kNewFileKinds[] = {NewFiles::Unnamed, NewFiles::Named};

std::string KindName(NewFiles kind) { return kind == NewFiles::Unnamed ? "unnamed new file" : "named new file"; }

// Each case of a table, once for each way of keeping the new content.
template <typename Case, std::size_t N>
std::vector<std::pair<NewFiles, Case>> BothKinds(const Case (&cases)[N])
{
    std::vector<std::pair<NewFiles, Case>> rows;
    for (const NewFiles kind : kNewFileKinds)
        for (const Case& c : cases)
            rows.emplace_back(kind, c);
    return rows;
}

// How a child process that writes is set up: limits and user apply to it alone.
struct ChildSetup {
    bool unprivileged = false;
    rlim_t fileSizeLimit = RLIM_INFINITY;
    mode_t umask = 022;
};

// Runs body in a child process set up as asked and gives back what it returned, or
// "failure: TEXT" for a Failure it raised; nullopt when there is no unprivileged user to be.
std::optional<std::string> InChild(const ChildSetup& setup, const std::function<std::string()>& body)
{
    std::optional<Account> account;
    if (setup.unprivileged && !(account = Unprivileged()))
        return std::nullopt;
    int channel[2];
    if (pipe(channel) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // Signals as the front ends set them: a size limit or a reader that leaves is a failed
        // write, reported with its reason.
        std::signal(SIGXFSZ, SIG_IGN);
        std::signal(SIGPIPE, SIG_IGN);
        const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
        umask(setup.umask);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || (account && !BecomeUnprivileged(*account)))
            _exit(3);
        std::string result;
        try {
            result = body();
        } catch (const FileFailure& failure) {
            // A failed write with its cause, which the command line shows.
            result = std::string("failure: ") + failure.what();
            if (failure.step == FileFailure::Step::Write)
                result += " (" + failure.reason + ")";
        } catch (const Failure& failure) {
            result = std::string("failure: ") + failure.what();
        }
        const bool sent = write(channel[1], result.data(), result.size()) == ssize_t(result.size());
        _exit(sent ? 0 : 4);
    }
    close(channel[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, std::size_t(got));
    close(channel[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child process ended with status " + std::to_string(status);
    return result;
}

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

TEST(WriteTextFile, DevicesAreWrittenInPlaceNeverReplaced)
{
    struct Case {
        const char* device;
        std::string bytes;
        const char* result;
    };
    // Small texts and large ones, which the C library would write past its buffer at once.
    const Case cases[] = {
        {"/dev/full", "x\r\n", "failure: Stream write error (No space left on device)"},
        {"/dev/full", std::string(1 << 20, 'x'), "failure: Stream write error (No space left on device)"},
        {"/dev/null", std::string(1 << 20, 'x'), "written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + ", " + std::to_string(c.bytes.size()) + " bytes");
        struct stat before {}, after {};
        if (stat(c.device, &before) != 0) {
            SkipRow(c.device, "not on this system");
            continue;
        }
        // Unprivileged, so that a rename over the device could not succeed even when wrong.
        const std::optional<std::string> result = InChild({.unprivileged = true}, [&] {
            WriteTextFile(c.device, c.bytes);
            return std::string("written");
        });
        if (!result) {
            SkipRow(c.device, "no unprivileged user to run as");
            continue;
        }
        EXPECT_EQ(*result, c.result);
        ASSERT_EQ(stat(c.device, &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

TEST_F(WriteTextFileTest, AFailureLeavesTheOldFileAsItWas)
{
    struct Case {
        const char* name;
        ChildSetup setup;
        mode_t fileMode;
        mode_t folderMode;
        std::string expected;  // after "failure: ", with PATH for the file's path
    };
    const Case cases[] = {
        // The file-size limit makes a write fail half-way for real, as a full disk does.
        {"disk full half-way", {.fileSizeLimit = 4096}, 0644, 0755, "Stream write error (File too large)"},
        {"read-only file", {.unprivileged = true}, 0444, 0777, "Cannot create file \"PATH\". Permission denied"},
        {"folder not writable", {.unprivileged = true}, 0666, 0755, "Cannot create file \"PATH\". Permission denied"},
    };
    const std::string old = "the old content\r\n";
    for (const auto& [kind, c] : BothKinds(cases)) {
        SCOPED_TRACE(std::string(c.name) + ", " + KindName(kind));
        const fs::path folder = dir_ / c.name;
        const std::string path = (folder / "kept.html").string();
        fs::remove_all(folder);
        fs::create_directory(folder);
        WriteTextFile(path, old);
        ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);

        const std::optional<std::string> result = InChild(c.setup, [&] {
            WriteTextFile(path, std::string(100000, 'n'), {.newFiles = kind});
            return std::string("written");
        });
        if (!result) {
            SkipRow(c.name, "no unprivileged user to run as");
            continue;
        }
        std::string expected = "failure: " + c.expected;
        if (const std::size_t at = expected.find("PATH"); at != std::string::npos)
            expected.replace(at, 4, path);
        EXPECT_EQ(*result, expected);
        EXPECT_EQ(Read(path), old);
        EXPECT_EQ(ModeOf(path) & 07777, c.fileMode);
        EXPECT_EQ(NamesIn(folder), std::set<std::string>{"kept.html"}) << "a temporary file was left";
    }
}

TEST_F(WriteTextFileTest, PermissionsAreKeptOrFollowTheUmask)
{
    struct Case {
        std::optional<mode_t> old;  // none: a new file
        mode_t umask;
        mode_t expected;
    };
    const Case cases[] = {
        {std::nullopt, 022, 0644}, {std::nullopt, 077, 0600}, {std::nullopt, 0, 0666},
        {0640, 022, 0640},         {0755, 077, 0755},         {0600, 0, 0600},
    };
    for (const auto& [kind, c] : BothKinds(cases)) {
        const std::string path = PathOf("mode.html");
        fs::remove(path);
        if (c.old) {
            WriteTextFile(path, "old");
            ASSERT_EQ(chmod(path.c_str(), *c.old), 0);
        }
        const std::optional<std::string> result = InChild({.umask = c.umask}, [&] {
            WriteTextFile(path, "new", {.newFiles = kind});
            return std::string("written");
        });
        SCOPED_TRACE(testing::Message() << KindName(kind) << ", old mode " << std::oct << c.old.value_or(0)
                                        << ", umask " << c.umask);
        EXPECT_EQ(result, "written");
        EXPECT_EQ(Read(path), "new");
        EXPECT_EQ(ModeOf(path) & 07777, c.expected);
        EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"mode.html"});
    }
}

TEST_F(WriteTextFileTest, LinksAreFollowedOrReplacedAsAsked)
{
    struct Case {
        const char* name;
        Links links;
        const char* linkTo;       // relative to the test folder, as the link holds it
        bool targetGetsText;      // else the target keeps its content and the link becomes a file
    };
    const Case cases[] = {
        {"saving over one's own link", Links::Follow, "notes/notes.txt", true},
        {"a link to a link", Links::Follow, "second-link", true},
        {"a link to a file still to be made", Links::Follow, "notes/new.txt", true},
        {"a preview over a planted link", Links::Replace, "notes/notes.txt", false},
        {"a planted link to a device", Links::Replace, "/dev/full", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "notes");
        WriteTextFile(PathOf("notes/notes.txt"), "my notes\n");
        fs::create_symlink("notes/notes.txt", dir_ / "second-link");
        const std::string link = PathOf("out.html");
        fs::create_symlink(c.linkTo, link);
        const fs::path target = c.linkTo[0] == '/' ? fs::path(c.linkTo) : dir_ / c.linkTo;

        WriteTextFile(link, "snippet\r\n", c.links);
        if (c.targetGetsText) {
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(Read(fs::canonical(target).string()), "snippet\r\n");
        } else {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
            EXPECT_EQ(Read(link), "snippet\r\n");
            if (fs::is_regular_file(target)) {
                EXPECT_EQ(Read(target.string()), "my notes\n");
            }
        }
        for (const std::string& name : NamesIn(dir_))
            EXPECT_FALSE(name.starts_with(".")) << "left behind: " << name;
    }
}

// A FIFO that nothing reads fails at once, nothing written, where waiting is refused (a
// window, the preview), whether the path names it or a link to it; a reader that leaves half
// way fails the write and leaves the writer alive.
TEST_F(WriteTextFileTest, AFifoWithoutReaderFailsAtOnceWhereWaitingIsRefused)
{
    const std::string fifo = PathOf("pipe.html");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    fs::create_symlink("pipe.html", dir_ / "link.html");
    for (const auto& [name, links] : {std::pair{"pipe.html", Links::Replace}, {"pipe.html", Links::Follow},
                                      {"link.html", Links::Follow}}) {
        SCOPED_TRACE(name);
        const std::string path = PathOf(name);
        try {
            WriteTextFile(path, "text\r\n", links, NoReader::Refuse);
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      "Cannot create file \"" + path + "\". No program is reading the pipe: nothing was written");
        }
        EXPECT_TRUE(fs::is_fifo(fifo));
    }

    // The reader takes a little, then leaves while the rest waits in the writer.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const pid_t child = fork();
    if (child == 0) {
        close(reader);
        std::signal(SIGPIPE, SIG_IGN);  // as the front ends set it
        try {
            WriteTextFile(fifo, std::string(1 << 20, 'p'), Links::Follow, NoReader::Refuse);
        } catch (const FileFailure& failure) {
            _exit(std::string(failure.what()) == "Stream write error" && failure.error == EPIPE ? 0 : 5);
        }
        _exit(6);
    }
    // Until the writer has opened the pipe, reading finds its end at once.
    char taken[100];
    ssize_t got = 0;
    for (int wait = 0; wait < 10000 && got <= 0; ++wait) {
        got = read(reader, taken, sizeof taken);
        if (got <= 0)
            usleep(1000);
    }
    EXPECT_GT(got, 0);
    close(reader);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(WriteTextFileTest, ALoopOfLinksCannotBeCreated)
{
    const std::string path = PathOf("loop");
    fs::create_symlink("loop", path);
    ExpectFailure(path, "Cannot create file \"" + path + "\". Too many levels of symbolic links");
}

// A replaced file keeps its group. Root keeps owner and group; a user who may not give the new
// file that group (not one of its members) is refused, and the old file stays as it was rather
// than pass its group's permissions on to the user's own group.
TEST_F(WriteTextFileTest, TheGroupIsKeptOrTheOldFileStays)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give the old file a group of another user's";
    const std::optional<Account> account = Unprivileged();
    if (!account)
        GTEST_SKIP() << "no unprivileged user to run as";
    struct Case {
        const char* name;
        bool unprivileged;
        std::string result;  // PATH for the file's path
    };
    const Case cases[] = {
        {"root", false, "written"},
        {"a user not in the group", true, "failure: Cannot create file \"PATH\". Operation not permitted"},
    };
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("shared.html");
        WriteTextFile(path, "old");
        // Another user's group, writable by all: only the group can stop the write.
        ASSERT_EQ(chown(path.c_str(), 0, account->gid == 0 ? 1 : account->gid + 1), 0);
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);

        const std::optional<std::string> result = InChild({.unprivileged = c.unprivileged}, [&] {
            WriteTextFile(path, "new");
            return std::string("written");
        });
        std::string expected = c.result;
        if (const std::size_t at = expected.find("PATH"); at != std::string::npos)
            expected.replace(at, 4, path);
        EXPECT_EQ(result, expected);
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(Read(path), c.unprivileged ? "old" : "new");
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode & 07777, mode_t(0666));
        EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"shared.html"});
        fs::remove(path);
    }
}

// As long a path and as long a name as the system allows: the temporary file's name, longer
// than the file's, is never joined to the folder's path.
TEST_F(WriteTextFileTest, PathsAtTheLengthLimitsWork)
{
    fs::path folder = dir_;
    while (folder.string().size() + 250 < PATH_MAX)
        folder /= std::string(199, 'd');
    // Then one more folder, so that "/x" after it ends the path at the limit.
    const std::string filler(PATH_MAX - 4 - folder.string().size(), 'e');
    folder /= filler;
    fs::create_directories(folder);
    const std::string longest = (folder / "x").string();
    ASSERT_EQ(longest.size(), std::size_t(PATH_MAX - 1));
    const std::string longName = PathOf(std::string(NAME_MAX, 'n'));
    for (const std::string& path : {longest, longName}) {
        SCOPED_TRACE(path.size());
        WriteTextFile(path, "old");
        WriteTextFile(path, "new");
        EXPECT_EQ(Read(path), "new");
    }
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"x"});
}

// A link that another user placed in a sticky folder that everyone may write is followed only
// where the kernel would follow it for the writer: the link is the writer's own or the
// folder owner's. Else the write is refused with the kernel's text and nothing changes, the
// file the link points to least of all. As root above all: root could write anything.
TEST_F(WriteTextFileTest, PlantedLinksAreFollowedOnlyWhereTheKernelWould)
{
    const std::optional<Account> user = Unprivileged();
    const std::optional<Account> other = SecondUser();
    if (!user || !other)
        GTEST_SKIP() << "needs root: a second user plants the links";
    enum Who { Root, User, Other };
    const auto id = [&](Who who) { return who == Root ? Account{0, 0} : who == User ? *user : *other; };
    struct Case {
        const char* title;
        Who writer;
        mode_t folderMode;
        Who folderOwner;
        Who linkOwner;
        const char* linkTo;  // "VICTIM" for the victim's file
        const char* path;    // written, in the shared folder
        bool followed;
    };
    const Case cases[] = {
        {"root, another's link", Root, 01777, Root, Other, "VICTIM", "page.html", false},
        {"a user, another's link", User, 01777, Root, Other, "VICTIM", "page.html", false},
        {"a user, their own link", User, 01777, Root, User, "VICTIM", "page.html", true},
        {"a user, the folder owner's link", User, 01777, Root, Root, "VICTIM", "page.html", true},
        {"root, the owner's link in another's folder", Root, 01777, Other, Other, "VICTIM", "page.html", true},
        {"root, another's link, folder not sticky", Root, 0777, Root, Other, "VICTIM", "page.html", true},
        {"root, another's link, folder not everyone's", Root, 01775, Root, Other, "VICTIM", "page.html", true},
        {"root, another's link to standard output", Root, 01777, Root, Other, "/proc/self/fd/1", "page.html", false},
        {"a user, another's link to a folder", User, 01777, Root, Other, "VICTIMS", "folder/notes.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "victim");
        ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
        const fs::path shared = dir_ / "shared", victim = dir_ / "victim" / "notes.txt";
        fs::create_directory(shared);
        std::ofstream(victim) << "my notes\n";
        const Account writer = id(c.writer), folderOwner = id(c.folderOwner), linkOwner = id(c.linkOwner);
        for (const fs::path& owned : {victim.parent_path(), victim})
            ASSERT_EQ(chown(owned.c_str(), writer.uid, writer.gid), 0);
        ASSERT_EQ(chown(shared.c_str(), folderOwner.uid, folderOwner.gid), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
        const std::string linkTo = std::string(c.linkTo) == "VICTIM"    ? victim.string()
                                   : std::string(c.linkTo) == "VICTIMS" ? victim.parent_path().string()
                                                                        : c.linkTo;
        const fs::path link = shared / fs::path(c.path).begin()->string();
        fs::create_symlink(linkTo, link);
        ASSERT_EQ(lchown(link.c_str(), linkOwner.uid, linkOwner.gid), 0);

        // A link inside the path is the kernel's to follow: its own rule must be on for it.
        const bool midPath = fs::path(c.path).has_parent_path();
        const KernelLinkRule rule('1');
        if (midPath && !rule.Set()) {
            SkipRow(c.title, "fs.protected_symlinks cannot be set here");
            continue;
        }
        const std::string path = (shared / c.path).string();
        const std::optional<std::string> result = InChild({.unprivileged = c.writer == User}, [&] {
            WriteTextFile(path, "snippet\r\n");
            return std::string("written");
        });
        EXPECT_EQ(result, c.followed ? "written" : "failure: Cannot create file \"" + path + "\". Permission denied");
        EXPECT_EQ(Read(victim), c.followed && linkTo != "/proc/self/fd/1" ? "snippet\r\n" : "my notes\n");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(NamesIn(shared), std::set<std::string>{link.filename().string()});
        EXPECT_EQ(NamesIn(victim.parent_path()), std::set<std::string>{"notes.txt"});
    }
}

std::string AccessList(const fs::path& path, acl_type_t type = ACL_TYPE_ACCESS)
{
    const acl_t acl = acl_get_file(path.c_str(), type);
    if (!acl)
        return "none: " + SystemReason(errno);
    char* text = acl_to_any_text(acl, nullptr, ',', TEXT_NUMERIC_IDS);
    const std::string shown = text ? text : "";
    acl_free(text);
    acl_free(acl);
    return shown;
}

bool SetAccessList(const fs::path& path, const std::string& text, acl_type_t type = ACL_TYPE_ACCESS)
{
    const acl_t acl = acl_from_text(text.c_str());
    const bool set = acl && acl_set_file(path.c_str(), type, acl) == 0;
    acl_free(acl);
    return set;
}

std::string Attribute(const fs::path& path, const char* name)
{
    char value[256];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "none: " + SystemReason(errno) : std::string(value, std::size_t(size));
}

// A replaced file keeps what its owner set on it: its access control list as it was (the
// group keeps its own bits, not the mask's) and its extended attributes, whoever replaces
// it. A file without a list keeps having none, though the folder gives new files one.
TEST_F(WriteTextFileTest, AReplacedFileKeepsItsAccessListAndAttributes)
{
    const std::optional<Account> other = SecondUser();
    if (!other)
        GTEST_SKIP() << "needs root: the list names a second user";
    const std::string named = std::to_string(other->uid);
    struct Case {
        const char* title;
        bool unprivileged;
        std::string list;         // the file's; empty: none beyond the permission bits
        std::string folderDefault;  // the folder's default list; empty: none
    };
    const Case cases[] = {
        {"root replacing", false, "u::rw-,u:" + named + ":rw-,g::r--,m::rw-,o::---", ""},
        {"a user replacing", true, "u::rw-,u:" + named + ":r--,g::---,m::r--,o::r--", ""},
        {"no list, the folder's default", false, "", "u::rwx,u:" + named + ":rwx,g::r-x,m::rwx,o::r-x"},
    };
    const std::string binary("\0\xff\r\n", 4);
    for (const auto& [kind, c] : BothKinds(cases)) {
        SCOPED_TRACE(std::string(c.title) + ", " + KindName(kind));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "site");
        ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
        const fs::path page = dir_ / "site" / "page.html";
        std::ofstream(page) << "old";
        const Account owner = c.unprivileged ? *Unprivileged() : Account{0, 0};
        for (const fs::path& owned : {page.parent_path(), page})
            ASSERT_EQ(chown(owned.c_str(), owner.uid, owner.gid), 0);
        ASSERT_EQ(chmod(page.c_str(), 0640), 0);
        if (!c.list.empty() && !SetAccessList(page, c.list)) {
            SkipRow(c.title, "no access control lists here: " + SystemReason(errno));
            continue;
        }
        if (!c.folderDefault.empty()) {
            ASSERT_TRUE(SetAccessList(page.parent_path(), c.folderDefault, ACL_TYPE_DEFAULT));
        }
        if (setxattr(page.c_str(), "user.origin", "site build", 10, 0) != 0 ||
            setxattr(page.c_str(), "user.binary", binary.data(), binary.size(), 0) != 0) {
            SkipRow(c.title, "no extended attributes here: " + SystemReason(errno));
            continue;
        }
        const std::string list = AccessList(page);
        const mode_t mode = ModeOf(page.string());

        const std::optional<std::string> result = InChild({.unprivileged = c.unprivileged}, [&] {
            WriteTextFile(page.string(), "new", {.newFiles = kind});
            return std::string("written");
        });
        EXPECT_EQ(result, "written");
        EXPECT_EQ(Read(page), "new");
        EXPECT_EQ(AccessList(page), list);
        EXPECT_EQ(ModeOf(page.string()), mode);
        EXPECT_EQ(Attribute(page, "user.origin"), "site build");
        EXPECT_EQ(Attribute(page, "user.binary"), binary);
        EXPECT_EQ(NamesIn(page.parent_path()), std::set<std::string>{"page.html"});
    }
}

// A new file gets exactly what the shell's '>' gives it: the umask, or the folder's default
// access control list, mask included.
TEST_F(WriteTextFileTest, ANewFileGetsWhatTheShellGivesIt)
{
    const std::optional<Account> other = SecondUser();
    if (!other)
        GTEST_SKIP() << "needs root: the list names a second user";
    const std::string named = std::to_string(other->uid);
    const std::string lists[] = {"", "u::rwx,u:" + named + ":rw-,g::r-x,m::rwx,o::r--", "u::rw-,g::---,o::---"};
    for (const std::string& folderDefault : lists) {
        for (const mode_t umask : {mode_t(022), mode_t(077), mode_t(0)}) {
            SCOPED_TRACE(testing::Message() << "default list \"" << folderDefault << "\", umask " << std::oct << umask);
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            if (!folderDefault.empty() && !SetAccessList(dir_, folderDefault, ACL_TYPE_DEFAULT)) {
                SkipRow(folderDefault, "no access control lists here: " + SystemReason(errno));
                continue;
            }
            const std::optional<std::string> result = InChild({.umask = umask}, [&] {
                const int shell = open(PathOf("shell.html").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
                close(shell);
                WriteTextFile(PathOf("page.html"), "new");
                return std::string(shell >= 0 ? "written" : "no file from open()");
            });
            EXPECT_EQ(result, "written");
            EXPECT_EQ(AccessList(dir_ / "page.html"), AccessList(dir_ / "shell.html"));
            EXPECT_EQ(ModeOf(PathOf("page.html")), ModeOf(PathOf("shell.html")));
        }
    }
}

// What the new file cannot take over stops the write, and the old file stays with all it had:
// a user may not set an attribute of the security namespace, which the system's
// administrator gave the file.
TEST_F(WriteTextFileTest, AnAttributeThatCannotBeKeptKeepsTheOldFile)
{
    const std::optional<Account> user = Unprivileged();
    if (geteuid() != 0 || !user)
        GTEST_SKIP() << "needs root to give the file an attribute its user cannot";
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    const fs::path site = dir_ / "site", page = site / "page.html";
    fs::create_directory(site);
    std::ofstream(page) << "old";
    for (const fs::path& owned : {site, page})
        ASSERT_EQ(chown(owned.c_str(), user->uid, user->gid), 0);
    if (setxattr(page.c_str(), "security.quorvex", "label", 5, 0) != 0)
        GTEST_SKIP() << "no security attributes here: " << SystemReason(errno);
    const std::optional<std::string> result = InChild({.unprivileged = true}, [&] {
        WriteTextFile(page.string(), "new");
        return std::string("written");
    });
    EXPECT_EQ(result, "failure: Cannot create file \"" + page.string() +
                          "\". Its extended attribute security.quorvex cannot be kept: Operation not permitted");
    EXPECT_EQ(Read(page), "old");
    EXPECT_EQ(Attribute(page, "security.quorvex"), "label");
    EXPECT_EQ(NamesIn(site), std::set<std::string>{"page.html"});
}

// Paths that lead somewhere unusual get the true outcome: a process's open file by /proc
// whose path is longer than the 64 bytes /proc gives as the link's size; a descriptor that
// is not open (the writer's own folder takes the lowest free number); a file that is a mount
// point, which no rename can replace, written in place as the shell's '>' writes it.
TEST_F(WriteTextFileTest, OddPathsGetTheTrueOutcome)
{
    const fs::path deep = dir_ / std::string(80, 'd') / "page.html";
    fs::create_directories(deep.parent_path());
    std::ofstream(deep) << "old";
    const int held = open(deep.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const std::string ours = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(held);
    const std::optional<std::string> written = InChild({}, [&] {
        WriteTextFile(ours, "new");  // another process's descriptor, to the child
        return std::string("written");
    });
    close(held);
    EXPECT_EQ(written, "written");
    EXPECT_EQ(Read(deep), "new");

    const int free = dup(0);
    close(free);
    const std::string closed = "/proc/self/fd/" + std::to_string(free);
    ExpectFailure(closed, "Cannot create file \"" + closed + "\". No such file or directory");

    const fs::path mounted = dir_ / "mounted.html", source = dir_ / "source.html";
    std::ofstream(mounted) << std::string(5000, 'o');
    std::ofstream(source) << std::string(5000, 'o');
    if (mount(source.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "a mount point: no bind mount here (" << SystemReason(errno) << ")";
    std::optional<std::string> result;
    EXPECT_NO_THROW(WriteTextFile(mounted.string(), "new\r\n"));
    EXPECT_EQ(Read(mounted), "new\r\n");
    umount2(mounted.c_str(), MNT_DETACH);
    EXPECT_EQ(Read(source), "new\r\n");
    EXPECT_EQ(NamesIn(dir_), (std::set<std::string>{"mounted.html", "source.html", std::string(80, 'd')}));
}

#else
// Windows: a file that may not be written, or that another program holds without sharing,
// stays as it was and no temporary file is left beside it.
TEST_F(WriteTextFileTest, AFailureLeavesTheOldFileAsItWas)
{
    struct Case {
        const char* name;
        bool readOnly;   // the file's read-only attribute
        bool heldOpen;   // another handle has it open without sharing
    };
    const Case cases[] = {
        {"read-only file", true, false},
        {"file held open", false, true},
    };
    const std::string old = "the old content\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        const std::string path = (folder / "kept.html").string();
        fs::create_directory(folder);
        WriteTextFile(path, old);
        if (c.readOnly) {
            ASSERT_TRUE(SetFileAttributesW(fs::path(path).c_str(), FILE_ATTRIBUTE_READONLY));
        }
        const HANDLE holder = c.heldOpen ? CreateFileW(fs::path(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                                       FILE_ATTRIBUTE_NORMAL, nullptr)
                                         : INVALID_HANDLE_VALUE;
        if (c.heldOpen) {
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        }
        ExpectFailure(path, "Cannot create file \"" + path + "\". Permission denied");
        if (holder != INVALID_HANDLE_VALUE)
            CloseHandle(holder);
        SetFileAttributesW(fs::path(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(Read(path), old);
        EXPECT_EQ(NamesIn(folder), std::set<std::string>{"kept.html"}) << "a temporary file was left";
    }
}

// Names are UTF-8, whatever the ANSI code page can show; the replaced file is the one named.
TEST_F(WriteTextFileTest, NamesOutsideTheCodePageAreWrittenAndReplaced)
{
    const std::string name = "B\xC3\xBC" "cher \xE2\x9C\x93 \xCE\xA9.html";
    const fs::path written = dir_ / fs::path(std::u8string(name.begin(), name.end()));
    const std::u8string utf8 = written.u8string();
    const std::string path(utf8.begin(), utf8.end());
    WriteTextFile(path, "old\r\n");
    WriteTextFile(path, "new\r\n");
    std::ifstream file(written, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), "new\r\n");
    const std::set<fs::path> names{fs::directory_iterator(dir_), fs::directory_iterator()};
    EXPECT_EQ(names, std::set<fs::path>{written});
}

// A device is written where it is, never replaced.
TEST(WriteTextFile, DevicesAreWrittenInPlace)
{
    EXPECT_NO_THROW(WriteTextFile("NUL", "text\r\n"));
    EXPECT_NO_THROW(WriteTextFile("nul", std::string(100000, 'n')));
}

// A device's name used as a file's, in any folder and with any extension, is refused with a
// message rather than written to the device; NUL alone stays, writing nowhere.
TEST_F(WriteTextFileTest, DeviceNamesAreNoFileNames)
{
    const std::pair<std::string, std::string> cases[] = {
        {"AUX.html", "AUX"}, {"com1.html", "COM1"}, {"CON", "CON"}, {"prn.txt", "PRN"}, {"Lpt9", "LPT9"},
        {"aux .html", "AUX"}, {"conout$", "CONOUT$"}, {"COM\xC2\xB9.html", "COM\xC2\xB9"},
        {PathOf("AUX.html"), "AUX"}, {PathOf("nested") + "/com2.txt", "COM2"},
    };
    for (const auto& [path, device] : cases) {
        SCOPED_TRACE(path);
        ExpectFailure(path, "Cannot create file \"" + path + "\". The name " + device +
                                " belongs to a device, not to a file");
    }
    for (const std::string& path : {std::string("NUL"), std::string("nul.html"), PathOf("NUL")})
        EXPECT_NO_THROW(WriteTextFile(path, "text\r\n")) << path;
    // Names that only begin like a device's are files.
    for (const char* name : {"COM10.html", "console.html", "auxiliary.html", "LPT0.html"})
        EXPECT_NO_THROW(WriteTextFile(PathOf(name), "text\r\n")) << name;
    EXPECT_EQ(NamesIn(dir_), (std::set<std::string>{"COM10.html", "LPT0.html", "auxiliary.html", "console.html"}));
}
#endif

TEST(ShownText, AddsAFullStopAfterCharactersAboveIt)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"Stream write error", "Stream write error."},
        {"Cannot create file \"x\". Permission denied", "Cannot create file \"x\". Permission denied."},
        {"ends with a stop.", "ends with a stop."},
        {"exclaims!", "exclaims!"},
        {"dash-", "dash-"},
        {"comma,", "comma,"},
        {"quoted \"x\"", "quoted \"x\""},
        {"blank ", "blank "},
        {"slash/", "slash/."},
        {"digit 7", "digit 7."},
        {"colon:", "colon:."},
        {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "e."},
        {"\xC3\xBC", "\xC3\xBC."},
        {"caf\xE9", "caf\xE9."},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(ShownText(text), shown) << '"' << text << '"';
}

TEST(SystemReason, IsTheSystemTextWithoutTrailingStopsOrBlanks)
{
    EXPECT_EQ(SystemReason(ENOENT), "No such file or directory");
    EXPECT_EQ(SystemReason(EACCES), "Permission denied");
    for (int error = 1; error < 140; ++error) {
        const std::string reason = SystemReason(error);
        ASSERT_FALSE(reason.empty()) << error;
        EXPECT_NE(reason.back(), '.') << error;
        EXPECT_NE(reason.back(), ' ') << error;
        EXPECT_NE(reason.back(), '\n') << error;
    }
}

}  // namespace
}  // namespace quorvex::test
