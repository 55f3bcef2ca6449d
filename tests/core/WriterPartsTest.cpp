// The POSIX writer's parts on their own: finding the target, the new file and its naming, and
// a write told to stop; and what they make of a file with more than one name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "NewFile.h"
#include "Target.h"
#include "TempDir.h"
#include "TextFile.h"
#include "WriteStop.h"

namespace quorvex::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

ino_t InodeOf(const fs::path& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

using WriterParts = TempDir;

// What FindTarget opened is what is written, though the name is given to another file before
// the write: the decision and the write are on one file.
TEST_F(WriterParts, TheTargetIsTheFileThatWasOpened)
{
    const fs::path page = dir_ / "page.html", other = dir_ / "other.html";
    std::ofstream(page) << "found";
    std::ofstream(other) << "swapped in";
    const ino_t found = InodeOf(page);
    const Target target = FindTarget(page.string(), page.string(), Links::Follow);
    fs::rename(other, page);  // another file now has the name
    const OpenDescriptor fd = ReopenForWriting(page.string(), target, O_WRONLY);
    struct stat info {};
    ASSERT_EQ(fstat(fd.Fd(), &info), 0);
    EXPECT_EQ(info.st_ino, found);
    EXPECT_EQ(target.info.st_ino, found);
}

// A link is opened, not followed, where the last link is to be replaced; the stream a path
// names through the system's links is the process's own descriptor; a name that nothing has
// yet is found in the folder the links lead to.
TEST_F(WriterParts, LinksAreOpenedAsLinksAndFollowedByTheirText)
{
    fs::create_directory(dir_ / "notes");
    fs::create_symlink("notes/new.txt", dir_ / "link");
    const Target replaced = FindTarget("link", (dir_ / "link").string(), Links::Replace);
    EXPECT_TRUE(S_ISLNK(replaced.info.st_mode));
    EXPECT_EQ(replaced.name, "link");

    const Target followed = FindTarget("link", (dir_ / "link").string(), Links::Follow);
    EXPECT_LT(followed.entry.Fd(), 0);
    EXPECT_EQ(followed.name, "new.txt");
    struct stat folder {};
    ASSERT_EQ(fstat(followed.folder.Fd(), &folder), 0);
    EXPECT_EQ(folder.st_ino, InodeOf(dir_ / "notes"));

    EXPECT_EQ(FindTarget("/dev/stdout", "/dev/stdout", Links::Follow).stream, 1);
    EXPECT_EQ(FindTarget("/dev/fd/2", "/dev/fd/2", Links::Follow).stream, 2);
}

// The new content has no name until it is put in place, where the file system keeps unnamed
// files and they are asked for; a temporary name is hidden and gone again when the file is
// dropped, and when the write was abandoned before the rename.
TEST_F(WriterParts, TheNewFileIsNamedOnlyInPlace)
{
    const OpenDescriptor folder(open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const NewFiles kind : {NewFiles::Unnamed, NewFiles::Named}) {
        SCOPED_TRACE(kind == NewFiles::Unnamed ? "unnamed" : "named");
        {
            NewFile file("page.html", folder.Fd(), "page.html", 0600, kind);
            const std::set<std::string> names = NamesIn(dir_);
            if (kind == NewFiles::Unnamed) {
                EXPECT_TRUE(names.empty());
            } else {
                ASSERT_EQ(names.size(), 1u);
                EXPECT_TRUE(names.begin()->starts_with(".page.html."));
            }
        }
        EXPECT_TRUE(NamesIn(dir_).empty()) << "a dropped new file left a name";

        std::ofstream(dir_ / "page.html") << "old";
        WriteStop stop;
        stop.Abandon();
        {
            NewFile file("page.html", folder.Fd(), "page.html", 0600, kind);
            EXPECT_FALSE(file.PutInPlaceOf("page.html", true, &stop));
            EXPECT_EQ(errno, ECANCELED);
        }
        EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"page.html"});
        {
            NewFile file("page.html", folder.Fd(), "page.html", 0600, kind);
            ASSERT_EQ(write(file.Fd(), "new", 3), 3);
            EXPECT_TRUE(file.PutInPlaceOf("page.html", true, nullptr));
        }
        EXPECT_EQ(Read(dir_ / "page.html"), "new");
        EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"page.html"});
        fs::remove(dir_ / "page.html");
    }
}

// A regular file with more than one name is written in place, as the shell's '>' writes it:
// every name shows the new content, and the file stays the one it was, with its mode.
TEST_F(WriterParts, AFileWithMoreNamesIsWrittenInPlace)
{
    for (const NewFiles kind : {NewFiles::Unnamed, NewFiles::Named}) {
        const fs::path a = dir_ / "a.html", b = dir_ / "b.html";
        std::ofstream(a) << std::string(5000, 'o');
        fs::create_hard_link(a, b);
        ASSERT_EQ(chmod(a.c_str(), 0640), 0);
        const ino_t inode = InodeOf(a);
        WriteTextFile(a.string(), "new\r\n", {.newFiles = kind});
        EXPECT_EQ(Read(a), "new\r\n");
        EXPECT_EQ(Read(b), "new\r\n");
        EXPECT_EQ(InodeOf(a), inode);
        EXPECT_EQ(InodeOf(b), inode);
        EXPECT_EQ(fs::status(a).permissions(), fs::perms(0640));
        EXPECT_EQ(NamesIn(dir_), (std::set<std::string>{"a.html", "b.html"}));
        fs::remove(a);
        fs::remove(b);
    }
}

// Waits for a stream end when the stop is asked for, whether the stream has no reader yet or
// one that does not read; a regular file's write goes on unless the write is abandoned, and
// an abandoned one leaves the old file and nothing else.
TEST_F(WriterParts, AStopEndsWaitsAndAnAbandonedWriteLeavesTheOldFile)
{
    const std::string fifo = (dir_ / "pipe.html").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "a reader that does not read" : "no reader yet");
        // Opening for reading without waiting leaves a reader that reads nothing.
        const OpenDescriptor held(reader ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1);
        WriteStop stop;
        std::thread stopper([&stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            stop.EndWaiting();
        });
        int error = 0;
        try {
            WriteTextFile(fifo, std::string(1 << 20, 'p'), {.stop = &stop});
        } catch (const FileFailure& failure) {
            error = failure.error;
        }
        stopper.join();
        EXPECT_EQ(error, ECANCELED);
        EXPECT_TRUE(fs::is_fifo(fifo));
    }
    fs::remove(fifo);

    const fs::path page = dir_ / "page.html";
    for (const NewFiles kind : {NewFiles::Unnamed, NewFiles::Named}) {
        std::ofstream(page) << "old";
        WriteStop waitsEnded;
        waitsEnded.EndWaiting();
        WriteTextFile(page.string(), "new", {.newFiles = kind, .stop = &waitsEnded});
        EXPECT_EQ(Read(page), "new");

        WriteStop abandoned;
        abandoned.Abandon();
        int error = 0;
        try {
            WriteTextFile(page.string(), "newer", {.newFiles = kind, .stop = &abandoned});
        } catch (const FileFailure& failure) {
            error = failure.error;
        }
        EXPECT_EQ(error, ECANCELED);
        EXPECT_EQ(Read(page), "new");
        EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"page.html"});
    }
}

}  // namespace
}  // namespace quorvex::test
