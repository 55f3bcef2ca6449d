// Writing files and the text of the failures the user reads.
#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

#include "Failure.h"
#include "TempDir.h"
#include "TextFile.h"
#ifndef _WIN32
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
        // Past the limit a write then fails with EFBIG, as on a full disk, instead of a signal.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
        umask(setup.umask);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || (account && !BecomeUnprivileged(*account)))
            _exit(3);
        std::string result;
        try {
            result = body();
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
        {"/dev/full", "x\r\n", "failure: Stream write error"},
        {"/dev/full", std::string(1 << 20, 'x'), "failure: Stream write error"},
        {"/dev/null", std::string(1 << 20, 'x'), "written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + ", " + std::to_string(c.bytes.size()) + " bytes");
        struct stat before {}, after {};
        if (stat(c.device, &before) != 0)
            GTEST_SKIP() << "no " << c.device << " here";
        // Unprivileged, so that a rename over the device could not succeed even when wrong.
        const std::optional<std::string> result = InChild({.unprivileged = true}, [&] {
            WriteTextFile(c.device, c.bytes);
            return std::string("written");
        });
        if (!result)
            GTEST_SKIP() << "no unprivileged user to run as";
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
        {"disk full half-way", {.fileSizeLimit = 4096}, 0644, 0755, "Stream write error"},
        {"read-only file", {.unprivileged = true}, 0444, 0777, "Cannot create file \"PATH\". Permission denied"},
        {"folder not writable", {.unprivileged = true}, 0666, 0755, "Cannot create file \"PATH\". Permission denied"},
    };
    const std::string old = "the old content\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        const std::string path = (folder / "kept.html").string();
        fs::create_directory(folder);
        WriteTextFile(path, old);
        ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);

        const std::optional<std::string> result = InChild(c.setup, [&] {
            WriteTextFile(path, std::string(100000, 'n'));
            return std::string("written");
        });
        if (!result)
            GTEST_SKIP() << "no unprivileged user to run as";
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
    for (const Case& c : cases) {
        const std::string path = PathOf("mode.html");
        fs::remove(path);
        if (c.old) {
            WriteTextFile(path, "old");
            ASSERT_EQ(chmod(path.c_str(), *c.old), 0);
        }
        const std::optional<std::string> result = InChild({.umask = c.umask}, [&] {
            WriteTextFile(path, "new");
            return std::string("written");
        });
        SCOPED_TRACE(testing::Message() << "old mode " << std::oct << c.old.value_or(0) << ", umask " << c.umask);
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

// A FIFO planted where the program keeps a file of its own fails at once instead of waiting
// for a reader that never comes.
TEST_F(WriteTextFileTest, AFifoWithoutReaderInPlaceOfOwnFileFailsAtOnce)
{
    const std::string path = PathOf("preview.html");
    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    ExpectFailure(path, "Cannot create file \"" + path + "\". No such device or address", Links::Replace);
    EXPECT_TRUE(fs::is_fifo(path));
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
