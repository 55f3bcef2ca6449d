// The preview's folder checked from the root down: who owns each folder on the way, who may
// write it by mode bits and by access control list, and which links are followed. Root plants
// each tree for a user and another user (numbers no account has), and asks for that user.
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "PrivateFolder.h"
#include "TempDir.h"
#include "Unprivileged.h"

namespace quorvex::test {
namespace {

namespace fs = std::filesystem;

// A tree of folders under the test's folder (owned by root, 0755, in the sticky /tmp).
class Tree {
public:
    Tree(fs::path root, uid_t user, uid_t other) : root_(std::move(root)), user_(user), other_(other) {}

    // The path must be relative: operator/ would drop root_ in front of an absolute one. An empty
    // string gives the root with a trailing slash, which InTree has to allow for.
    std::string At(const std::string& relative) const { return (root_ / relative).string(); }

    // A folder of the given owner and mode; missing folders above it are the user's, 0755.
    void Folder(const std::string& relative, uid_t owner, mode_t mode) const
    {
        fs::path made = root_;
        for (const fs::path& part : fs::path(relative)) {
            made /= part;
            // create_directory returns true only for a folder it has just made, so folders planted
            // by an earlier call keep their owner and mode.
            if (fs::create_directory(made))
                Own(made, user_, 0755);
        }
        // The last folder is set even if it already existed. A case can therefore plant home/cache
        // first and then call this for home alone to loosen it, leaving cache at 0700.
        Own(made, owner, mode);
    }
    void UsersFolder(const std::string& relative, mode_t mode = 0700) const { Folder(relative, user_, mode); }

    void Link(const std::string& relative, const std::string& target, uid_t owner) const
    {
        fs::create_symlink(target, root_ / relative);
        // lchown changes the link itself; chown would follow it and hand over the target instead.
        ASSERT_EQ(::lchown((root_ / relative).c_str(), owner, owner), 0);
    }

    // Call this after the folder's mode is set: on a folder with an extended access list, chmod
    // rewrites the mask entry from the group bits. ACL_TYPE_DEFAULT leaves access to the folder
    // alone and sets what new entries in it inherit.
    void Acl(const std::string& relative, const std::string& text, acl_type_t type = ACL_TYPE_ACCESS) const
    {
        const acl_t acl = acl_from_text(text.c_str());
        ASSERT_NE(acl, nullptr) << text;
        const int set = acl_set_file(At(relative).c_str(), type, acl);
        acl_free(acl);
        ASSERT_EQ(set, 0) << text << ": " << std::strerror(errno);
    }

    uid_t user() const { return user_; }
    uid_t other() const { return other_; }

private:
    // The owner's number serves as the group too. The mode is set by chmod, since the one given at
    // creation is cut by the umask, and after chown, which may clear the set-id bits.
    static void Own(const fs::path& path, uid_t owner, mode_t mode)
    {
        ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }

    fs::path root_;
    uid_t user_, other_;
};

struct Case {
    const char* name;
    // Builds the case's tree, as root, before the folder is asked for. It captures nothing; all it
    // needs comes through the Tree.
    std::function<void(const Tree&)> plant;
    const char* asked;     // relative to the tree
    const char* problem;   // with @ for the tree; empty when the folder is fit
    const char* resolved;  // the real path given back, relative to the tree
};

// Turns an expected message into the one for this run's tree: with the root /tmp/t, "@/home"
// becomes "/tmp/t//home" and then "/tmp/t/home". An empty text stays empty, so a fit folder
// compares equal to no problem.
std::string InTree(const Tree& tree, const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '@' ? tree.At("") : std::string(1, c);
    // "@/x" became "ROOT//x"
    for (std::size_t at; (at = out.find("//")) != std::string::npos;)
        out.erase(at, 1);
    return out;
}

// Kept as text because the access lists are written as text; the test converts it to a uid for the
// Tree.
const std::string kOther = "60991";

// The problem is compared as a whole, so a case fixes which folder or link is blamed as well as
// the refusal.
const Case kCases[] = {
    {"the user's own folder", [](const Tree& t) { t.UsersFolder("home/cache"); }, "home/cache", "", "home/cache"},
    {"the folder open to all by its mode", [](const Tree& t) { t.UsersFolder("home/cache", 0777); }, "home/cache",
     "The folder \"@/home/cache\" can be written by other users", ""},
    {"the folder private by its mode, its access list naming another user with write",
     [](const Tree& t) {
         t.UsersFolder("home/cache");
         t.Acl("home/cache", "u::rwx,u:" + kOther + ":rwx,g::---,m::rwx,o::---");
     },
     "home/cache", "The folder \"@/home/cache\" can be written by other users", ""},
    {"another user named in the access list, the mask taking write away",
     [](const Tree& t) {
         t.UsersFolder("home/cache");
         // The mask limits named users and groups: rwx under the mask r-x leaves r-x, so the other
         // user cannot write and the folder is fit.
         t.Acl("home/cache", "u::rwx,u:" + kOther + ":rwx,g::---,m::r-x,o::---");
     },
     "home/cache", "", "home/cache"},
    {"a group named in the access list with write",
     [](const Tree& t) {
         t.UsersFolder("home/cache");
         t.Acl("home/cache", "u::rwx,g::---,g:" + kOther + ":rwx,m::rwx,o::---");
     },
     "home/cache", "The folder \"@/home/cache\" can be written by other users", ""},
    {"writable by a group that is not the user's own", [](const Tree& t) { t.UsersFolder("home/cache", 0770); },
     "home/cache", "The folder \"@/home/cache\" can be written by other users", ""},
    {"new files in it given to another user by its default list",
     [](const Tree& t) {
         t.UsersFolder("home/cache");
         // The folder itself stays closed to the other user; only files made in it later would
         // inherit the rw- entry, so this needs a check apart from the folder's own access list.
         t.Acl("home/cache", "u::rwx,u:" + kOther + ":rw-,g::---,m::rwx,o::---", ACL_TYPE_DEFAULT);
     },
     "home/cache", "The folder \"@/home/cache\" gives other users write access to the files made in it", ""},
    {"a folder higher up open to all",
     [](const Tree& t) {
         t.UsersFolder("home/cache");
         t.UsersFolder("home", 0777);
     },
     "home/cache", "The folder \"@/home\" can be written by other users", ""},
    {"a folder higher up writable by another user through its access list",
     [](const Tree& t) {
         t.UsersFolder("home/cache");
         t.Acl("home", "u::rwx,u:" + kOther + ":rwx,g::r-x,m::rwx,o::r-x");
     },
     "home/cache", "The folder \"@/home\" can be written by other users", ""},
    {"a folder higher up open to all with the sticky bit",
     [](const Tree& t) {
         t.UsersFolder("home/cache");
         // With the sticky bit, only an entry's owner, the folder's owner or root can rename or
         // remove it, so others cannot swap home/cache for something else.
         t.UsersFolder("home", 01777);
     },
     "home/cache", "", "home/cache"},
    {"a folder higher up of another user",
     [](const Tree& t) {
         t.UsersFolder("home/cache");
         t.Folder("home", t.other(), 0755);
     },
     "home/cache", "The folder \"@/home\" belongs to another user", ""},
    {"a folder higher up of root", [](const Tree& t) {
         t.UsersFolder("home/cache");
         // Root may own a folder on the way, but not the one asked for, as the next case shows.
         t.Folder("home", 0, 0755);
     }, "home/cache", "", "home/cache"},
    {"the folder itself of root", [](const Tree& t) { t.Folder("home/cache", 0, 0755); }, "home/cache",
     "The folder \"@/home/cache\" belongs to another user", ""},
    {"the user's link to a folder of the user's",
     [](const Tree& t) {
         t.UsersFolder("data/cache");
         t.UsersFolder("home", 0755);
         // A relative target counts from the folder holding the link: home/../data/cache, hence
         // data/cache as the real path.
         t.Link("home/cache", "../data/cache", t.user());
     },
     "home/cache", "", "data/cache"},
    {"a link of another user's in a sticky folder, to the user's own folder",
     [](const Tree& t) {
         t.UsersFolder("home/cache");
         t.Folder("tmp", 0, 01777);
         // The target would pass by itself; the link's owner alone decides, since that user could
         // point it elsewhere at any time.
         t.Link("tmp/cache", t.At("home/cache"), t.other());
     },
     "tmp/cache", "The link \"@/tmp/cache\" belongs to another user", ""},
    {"the user's link in a sticky folder, to another user's folder",
     [](const Tree& t) {
         t.Folder("theirs", t.other(), 0700);
         t.Folder("tmp", 0, 01777);
         t.Link("tmp/cache", t.At("theirs"), t.user());
     },
     "tmp/cache", "The folder \"@/theirs\" belongs to another user", ""},
    {"a link higher up, then a folder open to all",
     [](const Tree& t) {
         t.UsersFolder("data/cache");
         t.UsersFolder("data", 0777);
         t.UsersFolder("home", 0755);
         // The message names data, the real folder, and not home/all, the link by which it was
         // reached.
         t.Link("home/all", t.At("data"), t.user());
     },
     "home/all/cache", "The folder \"@/data\" can be written by other users", ""},
    {"a path through .. and a link", [](const Tree& t) {
         t.UsersFolder("a/b");
         t.UsersFolder("c", 0755);
         // The link leads to a, so the .. after it means the parent of a, the tree's root, and
         // a/./b then ends at a/b. Cancelling "up/.." as text would give c/a/b, which does not
         // exist.
         t.Link("c/up", "../a", t.user());
     }, "c/up/../a/./b", "", "a/b"},
    {"a file on the way", [](const Tree& t) {
         t.UsersFolder("home", 0755);
         // The temporary stream closes the file at the end of the statement. The walk then has to
         // enter cache as a folder, and the system's own error text is expected, with no path in
         // it.
         std::ofstream(t.At("home/cache")) << "not a folder";
     }, "home/cache/quorvex", "Not a directory", ""},
    {"a missing folder left missing", [](const Tree& t) { t.UsersFolder("home", 0755); }, "home/cache",
     "No such file or directory", ""},
};

class PrivateFolderTest : public TempDir, public testing::WithParamInterface<Case> {};

TEST_P(PrivateFolderTest, EveryStepUpToTheRootIsTheUsersOrRoots)
{
    const std::optional<Account> user = SecondUser();
    if (!user)
        GTEST_SKIP() << "only root can give folders to other users";
    // Were the two numbers equal, the other user's folders and links would count as the user's
    // own.
    ASSERT_NE(std::to_string(user->uid), kOther);
    fs::permissions(dir_, fs::perms(0755));
    const Tree tree(dir_, user->uid, uid_t(std::stoul(kOther)));
    GetParam().plant(tree);
    // A failed ASSERT in a Tree helper leaves only that helper, and the plant function runs on;
    // without this the check would judge a half-built tree.
    if (HasFatalFailure())
        return;

    const PrivateFolder found = OpenPrivateFolder(tree.At(GetParam().asked), user->uid, Missing::Refuse);

    EXPECT_EQ(found.problem, InTree(tree, GetParam().problem));
    // A descriptor and a problem exclude each other, and a refusal gives back no path either.
    EXPECT_EQ(found.folder.Fd() >= 0, found.problem.empty());
    EXPECT_EQ(found.path, found.problem.empty() ? tree.At(GetParam().resolved) : "");
    if (found.folder.Fd() >= 0) {
        // The descriptor is the folder named, open for writing names in it.
        struct stat byDescriptor {}, byName {};
        // fstat asks about the folder held open, stat walks the returned path afresh; the same
        // inode shows that both mean one folder.
        ASSERT_EQ(::fstat(found.folder.Fd(), &byDescriptor), 0);
        ASSERT_EQ(::stat(found.path.c_str(), &byName), 0);
        EXPECT_EQ(byDescriptor.st_ino, byName.st_ino);
    }
}

// Test names may hold only letters, digits and underscores, so "the user's own folder" becomes
// the_user_s_own_folder. Case names must still differ after this, as GoogleTest refuses
// duplicates.
INSTANTIATE_TEST_SUITE_P(Folders, PrivateFolderTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

using MadeFolderTest = TempDir;

// Missing folders are made for the user alone, the user being whoever runs the test.
TEST_F(MadeFolderTest, MissingFoldersAreMadeForTheUserAlone)
{
    const PrivateFolder made = OpenPrivateFolder(PathOf("a/b"), ::geteuid(), Missing::Make);
    ASSERT_EQ(made.problem, "");
    EXPECT_EQ(made.path, PathOf("a/b"));
    // The folder made on the way is held to the same rule as the last one.
    for (const char* folder : {"a", "a/b"}) {
        struct stat info {};
        ASSERT_EQ(::stat(PathOf(folder).c_str(), &info), 0);
        // The mask drops the file type but keeps the set-id and sticky bits, so the mode must be
        // 0700 exactly.
        EXPECT_EQ(info.st_mode & 07777, mode_t(0700)) << folder;
        EXPECT_EQ(info.st_uid, ::geteuid());
    }
}

}  // namespace
}  // namespace quorvex::test
