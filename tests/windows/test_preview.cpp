// Preview: the snippet written beside the executable or in the user's cache folder (never in a
// folder another user could reach into: such a cache folder is refused with the reason), the lines
// emptied, one browser request; never through a link; on a file that cannot be written, the
// failure, the old file and the snippet kept and no browser.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "Failure.h"
#include "Fields.h"
#include "LocalUser.h"
#include "Preview.h"
#include "QtBytes.h"
#include "ShellRequest.h"
#include "TMemo.h"
#include "Unit3.h"
#include "Unprivileged.h"

namespace {

// One call of the browser opener as record_ saw it, to be compared with the path and owner given
// to ShowPreview.
struct Launch {
    std::string path;
    quorvex::OwnerWindow owner;
};

using quorvex::test::Bytes;
using quorvex::test::FileBytes;
using quorvex::test::RunAccountTool;

// The expected text comes from the same writer and fields as the preview, so these tests check how
// the snippet is stored, not what it says.
std::string TextForm(quorvex::Writer writer, const quorvex::FieldValues& fields)
{
    return quorvex::test::SnippetText(writer, fields);
}

// Directory puts a folder where the file should be, so it cannot be created; FullDisk lets the
// write begin and fail part-way.
enum class Blocker { Directory, FullDisk };

namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so an empty
// result does not show that the file exists.
std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Where a copy of the program runs from, as whom, and where its preview must land.
enum class Place { OwnFolder, Unwritable, Shared, Installed };
// Runner is the account the tests run under, which may be root; Unprivileged is the one that
// quorvex::test::Unprivileged finds, and its rows are skipped if there is none.
enum class User { Runner, Unprivileged };
// The first three say what XDG_CACHE_HOME holds. HomeIsAFile leaves it unset and points HOME at
// /dev/null, under which no folder can be made.
enum class Cache { Unset, Absolute, Relative, HomeIsAFile };
// Beside is the program's own folder, XdgCache and HomeCache are the quorvex folder under
// XDG_CACHE_HOME or under .cache in the home, and Failure means that no preview is written.
enum class Expect { Beside, XdgCache, HomeCache, Failure };
// What another user (or the user's own mistake) left where the preview goes.
enum class Planted { Nothing, LinkNamedPreview, CacheOpenToAll, CacheOfAnotherUser, CacheLinkedToAnotherUsers };
// Who else is in the group that may write the user's cache folder.
enum class GroupMembers { UserAlone, UserAloneAndListed, AnotherHasItAsPrimary, AnotherListed, NoOne };
// What another user, a real account, did to reach the user's preview.
enum class Attack { None, AclOnCache, AclBesideTheProgram, TheirLinkAsCache, WritableAncestor, OwnLinkAsCache };

// A scratch folder of the test's own that other users can reach into (0755), removed with all
// it holds, by its bytes (QDir cannot name a folder that is not valid UTF-8), and with it the
// probe copied into the install folder.
class ProbeScratch {
public:
    // mkdtemp fills in the X's in place and makes the folder with mode 0700, hence the wider mode
    // afterwards: the probe may run as another account. If it fails, path_ stays empty and Valid
    // is false.
    ProbeScratch()
    {
        std::string pattern = (fs::temp_directory_path() / "quorvex-preview-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            path_ = pattern;
            fs::permissions(path_, fs::perms(0755));
        }
    }
    // A copy would remove the same folder a second time.
    ProbeScratch(const ProbeScratch&) = delete;
    ProbeScratch& operator=(const ProbeScratch&) = delete;
    ~ProbeScratch()
    {
        // Errors are dropped because a destructor must not throw, and it may be running after a
        // test has already failed.
        std::error_code ignored;
        if (!path_.empty()) {
            // Gives the owner full access to each folder again: one left at 0555 would not let a
            // plain user delete its entries. The iterator enters a folder only on its next step,
            // after the mode is changed. Links are left out, since the change would go through to
            // their target.
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path_, ignored))
                if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
                    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            fs::remove_all(path_, ignored);
        }
        // Done even if there is no scratch folder. Only the probe goes; the install folder stays.
        fs::remove(fs::path(PROBE_INSTALL_FOLDER) / "quorvex", ignored);
    }

    bool Valid() const { return !path_.empty(); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Status -1 stands for a probe that was not started or was ended by a signal, and so cannot be
// mistaken for an exit code.
struct ProbeRun {
    int status = -1;
    std::string out;
    std::string err;
};

}  // namespace

// Qt Test keeps the data columns as QVariants, so each enum used in addColumn and QFETCH has to be
// declared as a metatype.
Q_DECLARE_METATYPE(Blocker)
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(User)
Q_DECLARE_METATYPE(Cache)
Q_DECLARE_METATYPE(Expect)
Q_DECLARE_METATYPE(Planted)
Q_DECLARE_METATYPE(GroupMembers)
Q_DECLARE_METATYPE(Attack)

class PreviewTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row, not just every function, so each row starts with no recorded
    // launches and no preview file.
    void init();
    // Runs even after a failed row, so a folder planted at the preview's path does not outlive it.
    void cleanup();

    void writesFileEmptiesLinesAndAsksForBrowser();
    void secondPreviewReplacesFirst();
    void unwritableFileStartsNoBrowser_data();
    void unwritableFileStartsNoBrowser();
    void windowsShellRequestCarriesThePathUnquoted();
    void previewGoesWhereTheUserMayWrite_data();
    void previewGoesWhereTheUserMayWrite();
    void cacheWritableByTheUsersOwnGroupOnly_data();
    void cacheWritableByTheUsersOwnGroupOnly();
    void anotherUserCannotReachThePreview_data();
    void anotherUserCannotReachThePreview();
    void linuxLaunchPassesPathAsOneArgument();
    void linuxLauncherFailureIsReported_data();
    void linuxLauncherFailureIsReported();
    void linuxLauncherRunsOnInASessionOfItsOwn();

private:
    // The tests that call ShowPreview in this process expect the file beside the test program, so
    // that folder must be writable by its user alone.
    QString previewFile() const { return QCoreApplication::applicationDirPath() + "/preview.html"; }
    void removePreviewFile();

    std::vector<Launch> launches_;
    const quorvex::OwnerWindow owner_ = 0x5150;
    // The browser opener handed to ShowPreview: records each launch.
    const quorvex::BrowserOpener record_ = [this](const std::string& path, quorvex::OwnerWindow owner) {
        launches_.push_back({path, owner});
    };
    TMemo memo_;
};

void PreviewTest::init()
{
    launches_.clear();
    removePreviewFile();
}

void PreviewTest::cleanup()
{
    removePreviewFile();
}

void PreviewTest::removePreviewFile()
{
    const QFileInfo info(previewFile());
    // isDir follows links, so the second check makes sure that a link to a folder is removed as a
    // file. Only a real folder, as the Directory blocker makes, needs rmdir, which works because
    // it is empty.
    if (info.isDir() && !info.isSymLink())
        QDir().rmdir(previewFile());
    else
        QFile::remove(previewFile());
}

void PreviewTest::writesFileEmptiesLinesAndAsksForBrowser()
{
    // One field is set so that the snippet is not simply that of an empty set; the fields have to
    // reach the file.
    quorvex::FieldSet fields;
    fields.Set(quorvex::Field::Edit13, "10");
    const std::string expected = TextForm(quorvex::WritePopupPage, fields);
    memo_.setPlainText(QStringLiteral("an older snippet\n"));

    quorvex::ShowPreview(quorvex::WritePopupPage, fields, memo_.Lines, owner_, record_);

    // Encoded the way Qt encodes file names, because PreviewPath and the opener deal in bytes
    // rather than in QString.
    const std::string path = QFile::encodeName(previewFile()).toStdString();
    QCOMPARE(quorvex::PreviewPath(), path);
    QCOMPARE(FileBytes(previewFile()), Bytes(expected));
    // After a successful preview the snippet is in the file alone; the older text must not come
    // back either.
    QCOMPARE(memo_.toPlainText(), QString());
    QCOMPARE(launches_.size(), std::size_t(1));
    QCOMPARE(launches_[0].owner, owner_);
    QCOMPARE(launches_[0].path, path);
}

void PreviewTest::windowsShellRequestCarriesThePathUnquoted()
{
    // Only the returned request is examined and nothing is started, so this runs on every
    // platform. The blank in the path is there to show that no quotes are put around it.
    const quorvex::ShellRequest request = quorvex::PreviewShellRequest("C:\\My Pages\\preview.html");
    QCOMPARE(request.operation, std::string("open"));
    QCOMPARE(request.file, std::string("iexplore.exe"));
    QCOMPARE(request.parameters, std::string("-new C:\\My Pages\\preview.html "));
    QCOMPARE(request.directory, std::string());
    QCOMPARE(request.showCommand, 1);
}

void PreviewTest::secondPreviewReplacesFirst()
{
    const quorvex::FieldSet fields;
    // The two writers differ, so a file that kept the first snippet, or had the second appended to
    // it, fails the comparison of bytes.
    quorvex::ShowPreview(quorvex::WriteEmailThisPage, fields, memo_.Lines, owner_, record_);
    quorvex::ShowPreview(quorvex::WriteBreakFrames, fields, memo_.Lines, owner_, record_);

    QCOMPARE(FileBytes(previewFile()), Bytes(TextForm(quorvex::WriteBreakFrames, fields)));
    QCOMPARE(launches_.size(), std::size_t(2));
    QCOMPARE(launches_[0].path, launches_[1].path);
}

void PreviewTest::unwritableFileStartsNoBrowser_data()
{
    // The second column is the whole text of the Failure, compared exactly.
    QTest::addColumn<Blocker>("blocker");
    QTest::addColumn<QString>("raised");

    // The last part is the system's own message for EISDIR, and %1 is filled with the path the
    // folder is planted at.
    QTest::newRow("cannot create") << Blocker::Directory
                                   << QStringLiteral("Cannot create file \"%1\". Is a directory").arg(previewFile());
    QTest::newRow("disk full half-way") << Blocker::FullDisk << QStringLiteral("Stream write error");
}

void PreviewTest::unwritableFileStartsNoBrowser()
{
    QFETCH(Blocker, blocker);
    QFETCH(QString, raised);

    const QByteArray older = "the preview before\r\n";
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Kept so that the limit can be put back; only the soft limit is lowered below, and a process
    // may raise that again up to the hard one without being root.
    const rlimit unlimited = limit;
    if (blocker == Blocker::Directory) {
        QVERIFY(QDir().mkdir(previewFile()));
    } else {
        QFile file(previewFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(older);
        file.close();
        // Past this size a write fails with EFBIG, for real, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        // The older file has 20 bytes and fits; the new snippet must be longer than 100 for this
        // row to fail as meant. Were SIGXFSZ not ignored, its default action would end the test
        // program.
        limit.rlim_cur = 100;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }

    const quorvex::FieldSet fields;
    // Stays empty if nothing is thrown, which then differs from the expected text and fails the
    // row.
    QString caught;
    try {
        quorvex::ShowPreview(quorvex::WriteLanguage, fields, memo_.Lines, owner_, record_);
    } catch (const quorvex::Failure& failure) {
        caught = QString::fromLocal8Bit(failure.what());
    }
    // Comes before the other checks because a failed QCOMPARE returns at once, and the limit would
    // then hold for all later tests and for the log.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    QCOMPARE(caught, raised);
    // The snippet is still in the lines, so the user does not lose it when the file cannot be
    // written.
    QCOMPARE(Bytes(memo_.Lines.TextForm()), Bytes(TextForm(quorvex::WriteLanguage, fields)));
    QVERIFY(launches_.empty());
    // The earlier preview must come through whole, not cut off at the limit.
    if (blocker == Blocker::FullDisk)
        QCOMPARE(FileBytes(previewFile()), older);
    // Nothing but the preview file (or what blocks it) and the program itself.
    const QStringList left = QDir(QCoreApplication::applicationDirPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // A name with a leading dot would be a leftover of the failed write. Other names are let
    // through, since the test's folder holds more than the preview.
    for (const QString& name : left)
        QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
}

void PreviewTest::previewGoesWhereTheUserMayWrite_data()
{
    // Bytes rather than QString, since one name is not valid UTF-8. It is not used for Installed,
    // where the folder is fixed.
    QTest::addColumn<QByteArray>("folder");  // the program's folder name, as bytes
    QTest::addColumn<Place>("place");
    QTest::addColumn<User>("user");
    QTest::addColumn<Cache>("cache");
    QTest::addColumn<Planted>("planted");
    QTest::addColumn<Expect>("expect");
    QTest::addColumn<QByteArray>("reason");  // of a failure; FOLDER stands for the cache folder

    const QByteArray none;
    QTest::newRow("a copy in a folder of one's own") << QByteArray("my copy") << Place::OwnFolder << User::Runner
                                                    << Cache::Absolute << Planted::Nothing << Expect::Beside << none;
    // A lone E9 byte is not valid UTF-8, so this path survives only if it is handled as bytes
    // throughout. The blank also ends the hex escape, which would swallow a following hex digit.
    QTest::newRow("a folder named with the byte E9") << QByteArray("caf\xE9 pages") << Place::OwnFolder << User::Runner
                                                     << Cache::Unset << Planted::Nothing << Expect::Beside << none;
    // The link has to be replaced by a plain file while the notes it points to stay as they are.
    QTest::newRow("a link named preview.html beside the program")
        << QByteArray("linked") << Place::OwnFolder << User::Runner << Cache::Unset << Planted::LinkNamedPreview
        << Expect::Beside << none;
    // Run as another account because root could write into the folder whatever its mode says.
    QTest::newRow("a folder the user cannot write") << QByteArray("shared") << Place::Unwritable << User::Unprivileged
                                                   << Cache::Unset << Planted::Nothing << Expect::HomeCache << none;
    // The runner owns this folder and could write there, yet the preview must go to the cache,
    // because others can write there too.
    QTest::newRow("a copy in a sticky folder open to all") << QByteArray("tmp") << Place::Shared << User::Runner
                                                          << Cache::Unset << Planted::Nothing << Expect::HomeCache
                                                          << none;
    QTest::newRow("another user's copy in a sticky folder open to all")
        << QByteArray("tmp") << Place::Shared << User::Unprivileged << Cache::Unset << Planted::Nothing
        << Expect::HomeCache << none;
    QTest::newRow("installed, XDG_CACHE_HOME set") << QByteArray() << Place::Installed << User::Runner
                                                  << Cache::Absolute << Planted::Nothing << Expect::XdgCache << none;
    // The relative value is treated as if unset, so the preview goes to .cache in the home and not
    // to a folder under the working directory.
    QTest::newRow("installed, relative XDG_CACHE_HOME ignored")
        << QByteArray() << Place::Installed << User::Runner << Cache::Relative << Planted::Nothing
        << Expect::HomeCache << none;
    QTest::newRow("installed, run by another user") << QByteArray() << Place::Installed << User::Unprivileged
                                                   << Cache::Unset << Planted::Nothing << Expect::HomeCache << none;
    QTest::newRow("installed, a link named preview.html in the cache")
        << QByteArray() << Place::Installed << User::Runner << Cache::Absolute << Planted::LinkNamedPreview
        << Expect::XdgCache << none;
    // With HOME at /dev/null, making a folder below it fails with ENOTDIR, whose system text is
    // the reason expected here.
    QTest::newRow("installed, no cache folder possible") << QByteArray() << Place::Installed << User::Runner
                                                        << Cache::HomeIsAFile << Planted::Nothing << Expect::Failure
                                                        << QByteArray("Not a directory");
    QTest::newRow("installed, a cache folder open to all")
        << QByteArray() << Place::Installed << User::Runner << Cache::Absolute << Planted::CacheOpenToAll
        << Expect::Failure << QByteArray("The folder \"FOLDER\" can be written by other users");
    // The planted folder is open to all as well, but the reason names the owner, so ownership has
    // to be judged before the mode.
    QTest::newRow("installed, a cache folder made by another user")
        << QByteArray() << Place::Installed << User::Runner << Cache::Absolute << Planted::CacheOfAnotherUser
        << Expect::Failure << QByteArray("The folder \"FOLDER\" belongs to another user");
    // The link is what the message names, not the folder it leads to, which belongs to the same
    // other user.
    QTest::newRow("installed, the cache folder another user's link to their folder")
        << QByteArray() << Place::Installed << User::Runner << Cache::Absolute << Planted::CacheLinkedToAnotherUsers
        << Expect::Failure << QByteArray("The link \"FOLDER\" belongs to another user");
}

namespace {

// Runs the probe at program with the given home and cache variable, as that account.
ProbeRun RunProbe(const fs::path& program, const fs::path& scratch, const std::optional<quorvex::test::Account>& account,
                  const std::string& home, const std::optional<std::string>& cache, mode_t mask = 022)
{
    const fs::path out = scratch / "probe.out", err = scratch / "probe.err";
    const pid_t child = fork();
    if (child == 0) {
        ::umask(mask);
        // Opened before the change of account: the probe inherits the descriptors and can write
        // its output even where it could not create a file.
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // BecomeUnprivileged comes last because the steps before it need the runner's rights. From
        // the root folder, a relative cache path cannot land in the test's own working folder.
        // Status 127 differs from the 0 and 1 that the tests expect of the probe, and _exit keeps
        // the child from running the parent's exit handlers.
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir("/") != 0 ||
            (account && !quorvex::test::BecomeUnprivileged(*account)))
            _exit(127);
        // The environment array only points into these strings, so they have to live until execve.
        std::string homeVariable = "HOME=" + home, cacheVariable = "XDG_CACHE_HOME=" + cache.value_or("");
        // Built from nothing, so no HOME or XDG_CACHE_HOME of the person running the tests gets
        // through. A missing cache value leaves the variable out altogether instead of setting it
        // empty.
        std::vector<char*> environment{homeVariable.data()};
        if (cache)
            environment.push_back(cacheVariable.data());
        environment.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        execve(program.c_str(), argv, environment.data());
        // Reached only if execve failed, since on success it does not return.
        _exit(127);
    }
    ProbeRun run;
    int status = 0;
    // If the fork failed, or a signal ended the child, the status stays -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    // Read after the child has ended, so the output is complete.
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

}  // namespace

void PreviewTest::previewGoesWhereTheUserMayWrite()
{
    QFETCH(QByteArray, folder);
    QFETCH(Place, place);
    QFETCH(User, user);
    QFETCH(Cache, cache);
    QFETCH(Planted, planted);
    QFETCH(Expect, expect);
    QFETCH(QByteArray, reason);

    std::optional<quorvex::test::Account> account;
    // The assignment inside the condition fills account only for the rows that run as another
    // user; for the rest it stays empty and RunProbe keeps the present account.
    if (user == User::Unprivileged && !(account = quorvex::test::Unprivileged()))
        QSKIP("no unprivileged user to run as");
    // Another user's folder is planted by root for that user.
    const std::optional<quorvex::test::Account> other = quorvex::test::Unprivileged();
    // These two rows give files to another account with chown, which takes root.
    const bool plantsForOther = planted == Planted::CacheOfAnotherUser || planted == Planted::CacheLinkedToAnotherUsers;
    if (plantsForOther && (geteuid() != 0 || !other))
        QSKIP("only root can plant a folder of another user's");

    // Being a local object, it cleans up on every way out, including the early return of a failed
    // check.
    const ProbeScratch made;
    QVERIFY(made.Valid());
    const fs::path& scratch = made.Path();
    const fs::path home = scratch / "home";
    fs::create_directory(home);
    // Without this the other account could not make .cache in its home.
    if (account)
        QCOMPARE(chown(home.c_str(), account->uid, account->gid), 0);

    const fs::path programFolder =
        place == Place::Installed ? fs::path(PROBE_INSTALL_FOLDER) : scratch / folder.toStdString();
    fs::create_directories(programFolder);
    const fs::path program = programFolder / "quorvex";
    // A copy is run because the program judges the folder it lies in; each row needs it in a
    // folder of its own kind.
    fs::copy_file(PREVIEW_PROBE, program, fs::copy_options::overwrite_existing);
    fs::permissions(program, fs::perms(0755));
    // The mode is narrowed only after the copy, since a runner who is not root could not copy into
    // a 0555 folder.
    if (place == Place::Unwritable)
        fs::permissions(programFolder, fs::perms(0555));
    if (place == Place::Shared)
        fs::permissions(programFolder, fs::perms(01777));
    const fs::path beside = programFolder / "preview.html";
    // The install folder is shared by several rows, so a file left there earlier would spoil the
    // check that nothing was written beside the program.
    fs::remove(beside);

    std::optional<std::string> cacheVariable;
    std::string homeVariable = home.string();
    if (cache == Cache::Absolute)
        cacheVariable = (scratch / "xdg cache").string();
    else if (cache == Cache::Relative)
        cacheVariable = "relative/cache";
    else if (cache == Cache::HomeIsAFile)
        homeVariable = "/dev/null";
    // For Failure rows this keeps the path beside the program, and the checks use the refused
    // folder instead.
    fs::path expected = beside;
    if (expect == Expect::XdgCache)
        expected = scratch / "xdg cache" / "quorvex" / "preview.html";
    else if (expect == Expect::HomeCache)
        expected = home / ".cache" / "quorvex" / "preview.html";

    // A link named preview.html where the preview goes, pointing at the user's notes.
    const fs::path notes = scratch / "notes.txt";
    // The contents are compared at the end of every row, to show that no write went through a
    // link.
    std::ofstream(notes) << "my notes\n";
    const fs::path cacheFolder = scratch / "xdg cache" / "quorvex";
    const fs::path theirs = scratch / "theirs";
    if (planted == Planted::LinkNamedPreview) {
        // For the cache row the test itself makes the folder here, with the ordinary mode, which
        // is why its mode is checked against 0755 further down.
        fs::create_directories(expected.parent_path());
        fs::create_symlink(notes, expected);
    } else if (planted == Planted::CacheOpenToAll || planted == Planted::CacheOfAnotherUser) {
        fs::create_directories(cacheFolder);
        // Set separately because the mode given when a folder is made is cut by the umask.
        fs::permissions(cacheFolder, fs::perms(0777));
        if (planted == Planted::CacheOfAnotherUser)
            QCOMPARE(chown(cacheFolder.c_str(), other->uid, other->gid), 0);
    } else if (planted == Planted::CacheLinkedToAnotherUsers) {
        fs::create_directories(theirs);
        QCOMPARE(chown(theirs.c_str(), other->uid, other->gid), 0);
        fs::create_directories(cacheFolder.parent_path());
        fs::create_symlink(theirs, cacheFolder);
        // lchown changes the owner of the link itself; chown would follow it to the folder, which
        // has its owner already.
        QCOMPARE(lchown(cacheFolder.c_str(), other->uid, other->gid), 0);
    }

    const ProbeRun run = RunProbe(program, scratch, account, homeVariable, cacheVariable);
    // The probe's preview is expected to be the popup page with no field set.
    const std::string snippet = TextForm(quorvex::WritePopupPage, quorvex::FieldSet());
    if (expect == Expect::Failure) {
        // The path under /dev/null is what the program works out from the HOME given above, as no
        // XDG_CACHE_HOME is set in that row.
        const fs::path refused =
            cache == Cache::HomeIsAFile ? fs::path("/dev/null/.cache/quorvex") : cacheFolder;
        std::string because = reason.toStdString();
        // Puts the real path in for the six letters of FOLDER. A reason without the word, such as
        // "Not a directory", is left as it is.
        if (const std::size_t at = because.find("FOLDER"); at != std::string::npos)
            because.replace(at, 6, refused.string());
        QCOMPARE(run.status, 1);
        // Compared exactly, so the probe must print the message without a line end, and nothing
        // else.
        QCOMPARE(run.err, "Cannot create file \"" + (refused / "preview.html").string() + "\". " + because);
        QCOMPARE(run.out, std::string());
        // Nothing written, in the planted folder or behind the link.
        QVERIFY(!fs::exists(fs::symlink_status(refused / "preview.html")));
        // This folder exists only in the row with the other user's link, where a preview written
        // through the link would end up in it.
        if (fs::exists(theirs))
            QVERIFY(fs::is_empty(theirs));
    } else {
        QCOMPARE(run.err, std::string());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, expected.string());
        // symlink_status does not follow links, so a planted link that is still in place fails
        // here even though its target is a regular file.
        QVERIFY(fs::is_regular_file(fs::symlink_status(expected)));
        QCOMPARE(ReadAll(expected), snippet);
    }
    QCOMPARE(ReadAll(notes), std::string("my notes\n"));
    // When the preview goes to the cache or is refused, the program's own folder must stay without
    // one.
    if (expect != Expect::Beside)
        QVERIFY(!fs::exists(fs::symlink_status(beside)));
    // No cache folder may be made when the file can go beside the program.
    if (expect == Expect::Beside)
        QVERIFY(!fs::exists(home / ".cache"));
    if (expect == Expect::HomeCache || expect == Expect::XdgCache) {
        // Made for the user alone, and the file is theirs.
        struct stat info {};
        QCOMPARE(stat(expected.parent_path().c_str(), &info), 0);
        // The program makes its folder with mode 0700. In the row with the planted link the folder
        // was there already, made by the test as 0755 under the usual umask of 022, and the
        // program leaves that mode alone.
        QCOMPARE(info.st_mode & 07777, mode_t(planted == Planted::LinkNamedPreview ? 0755 : 0700));
        QCOMPARE(stat(expected.c_str(), &info), 0);
        // The owner is the account the probe ran as, which is the present one if no other was
        // given.
        QCOMPARE(info.st_uid, account ? account->uid : geteuid());
    }
}

namespace {

// Users and groups made for one test in the system's account database, removed again at the
// end. Their names carry this process's id, so that test runs side by side never meet.
class TestAccounts {
public:
    // Users go first, because groupdel refuses a group that is still some user's primary group.
    // Both lists are undone in reverse order of making.
    ~TestAccounts()
    {
        for (auto user = users_.rbegin(); user != users_.rend(); ++user)
            RunAccountTool("userdel " + *user);
        for (auto group = groups_.rbegin(); group != groups_.rend(); ++group)
            RunAccountTool("groupdel " + *group);
    }

    // In process 4321 the role "u" gives qvx4321u. Users and groups have separate name spaces, so
    // one role can serve for both.
    std::string Name(const char* role) const { return "qvx" + std::to_string(::getpid()) + role; }

    std::optional<gid_t> AddGroup(const char* role)
    {
        const std::string name = Name(role);
        if (!RunAccountTool("groupadd " + name))
            return std::nullopt;
        // Noted before the lookup, so that the group is removed even if getgrnam then finds
        // nothing.
        groups_.push_back(name);
        const group* made = ::getgrnam(name.c_str());
        return made ? std::optional<gid_t>(made->gr_gid) : std::nullopt;
    }

    // A user without a home folder whose primary group is the given one.
    std::optional<quorvex::test::Account> AddUser(const char* role, const char* primaryGroupRole)
    {
        const std::string name = Name(role);
        // With -N no group is made for the user, so the primary group is the one named by -g,
        // which AddGroup must have made already. No home is made either; the tests make their own.
        if (!RunAccountTool("useradd -M -N -s /usr/sbin/nologin -g " + Name(primaryGroupRole) + " " + name))
            return std::nullopt;
        // Noted before the lookup, as in AddGroup, so that a user who cannot be looked up is still
        // removed.
        users_.push_back(name);
        const passwd* made = ::getpwnam(name.c_str());
        return made ? std::optional<quorvex::test::Account>({made->pw_uid, made->pw_gid}) : std::nullopt;
    }

    bool List(const char* userRole, const char* groupRole)
    {
        // This writes the user into the group's member list. A primary group is recorded with the
        // user instead and does not appear there, so the two ways of belonging to a group each get
        // their own rows.
        return RunAccountTool("gpasswd -a " + Name(userRole) + " " + Name(groupRole));
    }

private:
    std::vector<std::string> users_;
    std::vector<std::string> groups_;
};

}  // namespace

void PreviewTest::cacheWritableByTheUsersOwnGroupOnly_data()
{
    QTest::addColumn<GroupMembers>("members");
    // True means that the preview is written into the cache, false that the folder is refused.
    QTest::addColumn<bool>("trusted");

    QTest::newRow("the user's private group") << GroupMembers::UserAlone << true;
    QTest::newRow("the user's private group, the user also listed") << GroupMembers::UserAloneAndListed << true;
    // The other user is in no member list here, so the group entry alone would not reveal them;
    // the users' primary groups have to be looked at too.
    QTest::newRow("a group another user has as primary group") << GroupMembers::AnotherHasItAsPrimary << false;
    QTest::newRow("a group that lists another user") << GroupMembers::AnotherListed << false;
    QTest::newRow("a group without members") << GroupMembers::NoOne << false;
}

// With umask 002 (user private groups) the user's ~/.cache is writable by the user's own
// one-person group: that is still the user's alone. Any group with someone else in it, or
// with no one in it, is not.
void PreviewTest::cacheWritableByTheUsersOwnGroupOnly()
{
    QFETCH(GroupMembers, members);
    QFETCH(bool, trusted);
    if (geteuid() != 0)
        QSKIP("only root can make the users and groups this needs");

    // Declared before the scratch folder and so destroyed after it: the files are gone before the
    // accounts that own them.
    TestAccounts accounts;
    QVERIFY(accounts.AddGroup("g"));
    const std::optional<quorvex::test::Account> user = accounts.AddUser("u", "g");
    QVERIFY(user);
    // The user's primary group in all rows but the last, which puts a group without members in its
    // place.
    gid_t cacheGroup = user->gid;
    if (members == GroupMembers::UserAloneAndListed)
        QVERIFY(accounts.List("u", "g"));
    if (members == GroupMembers::AnotherHasItAsPrimary)
        QVERIFY(accounts.AddUser("o", "g"));
    // The other user gets a primary group of their own and is only listed in "g", which sets this
    // row apart from the one before.
    if (members == GroupMembers::AnotherListed) {
        QVERIFY(accounts.AddGroup("og"));
        QVERIFY(accounts.AddUser("o", "og"));
        QVERIFY(accounts.List("o", "g"));
    }
    if (members == GroupMembers::NoOne) {
        const std::optional<gid_t> empty = accounts.AddGroup("e");
        QVERIFY(empty);
        cacheGroup = *empty;
    }

    const ProbeScratch made;
    QVERIFY(made.Valid());
    const fs::path& scratch = made.Path();
    // The home and its cache folder as the user's own programs leave them under umask 002.
    const fs::path home = scratch / "home";
    const fs::path cache = home / ".cache";
    fs::create_directories(cache);
    for (const fs::path& folder : {home, cache}) {
        // Both the home and .cache get the group, so both are open to it; the refusal has to pick
        // one of them to name.
        QCOMPARE(chown(folder.c_str(), user->uid, cacheGroup), 0);
        // Set outright, so that the group's write bit does not depend on the umask of the test
        // run.
        fs::permissions(folder, fs::perms(0775));
    }
    const fs::path program = fs::path(PROBE_INSTALL_FOLDER) / "quorvex";
    fs::create_directories(program.parent_path());
    fs::copy_file(PREVIEW_PROBE, program, fs::copy_options::overwrite_existing);
    fs::permissions(program, fs::perms(0755));

    // With no cache variable the program falls back to .cache in the home. The probe gets the same
    // umask 002 under which the folders are supposed to have been made.
    const ProbeRun run = RunProbe(program, scratch, user, home.string(), std::nullopt, 002);
    const fs::path expected = cache / "quorvex" / "preview.html";
    if (trusted) {
        QCOMPARE(run.err, std::string());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, expected.string());
        QCOMPARE(ReadAll(expected), TextForm(quorvex::WritePopupPage, quorvex::FieldSet()));
        // The folder made for the preview is still for the user alone.
        struct stat info {};
        QCOMPARE(stat(expected.parent_path().c_str(), &info), 0);
        // Under umask 002 a folder made with the default mode would be 0775, so this shows that
        // the narrow mode was asked for.
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
        QCOMPARE(info.st_uid, user->uid);
    } else {
        QCOMPARE(run.status, 1);
        // The highest folder the group may write is named: the home.
        QCOMPARE(run.err, "Cannot create file \"" + expected.string() + "\". The folder \"" + home.string() +
                              "\" can be written by other users");
        QVERIFY(!fs::exists(expected));
    }
}

namespace {

// Runs a shell command as the account, through setpriv as an administrator would; its status.
int AsUser(const quorvex::test::Account& account, const std::string& command)
{
    // The command stands inside single quotes and so must not contain one; callers put paths in
    // double quotes. Without --clear-groups the command would keep the supplementary groups of
    // root and could reach more than the account can.
    const std::string line = "setpriv --reuid=" + std::to_string(account.uid) + " --regid=" + std::to_string(account.gid) +
                             " --clear-groups -- /bin/sh -c '" + command + "'";
    const int status = std::system(line.c_str());
    // -1 covers a command ended by a signal and a system call that failed, so neither is taken for
    // a command's exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

void PreviewTest::anotherUserCannotReachThePreview_data()
{
    QTest::addColumn<Attack>("attack");
    QTest::addColumn<QByteArray>("refusal");  // with @ for the test's folder; empty where the preview is written
    QTest::addColumn<QByteArray>("written");  // where the preview lands, under the test's folder

    QTest::newRow("nothing done") << Attack::None << QByteArray() << QByteArray("home/.cache/quorvex/preview.html");
    QTest::newRow("the cache folder's access list gives the other user write")
        << Attack::AclOnCache << QByteArray("The folder \"@/home/.cache/quorvex\" can be written by other users")
        << QByteArray();
    // This is no refusal: the folder beside the program is merely passed over and the preview goes
    // to the user's cache.
    QTest::newRow("the access list of the folder beside a copy gives the other user write")
        << Attack::AclBesideTheProgram << QByteArray() << QByteArray("home/.cache/quorvex/preview.html");
    QTest::newRow("XDG_CACHE_HOME a link the other user made in a shared folder")
        << Attack::TheirLinkAsCache << QByteArray("The link \"@/tmp/cache\" belongs to another user") << QByteArray();
    QTest::newRow("a folder higher up that the other user may write")
        << Attack::WritableAncestor << QByteArray("The folder \"@/homes\" can be written by other users")
        << QByteArray();
    // Expected under home, not under tmp/cache: the link is accepted, but the path handed on is
    // the resolved one.
    QTest::newRow("XDG_CACHE_HOME the user's own link in a shared folder")
        << Attack::OwnLinkAsCache << QByteArray() << QByteArray("home/.cache/quorvex/preview.html");
}

// Two real accounts, made for the test: the user previews and the other user tries to get
// their page opened instead. Each way in is refused with the reason and nothing is written;
// the path the browser gets is the real one, all of whose folders only the user and root can
// change. Each row first shows that the other user really could write where the attack needs.
void PreviewTest::anotherUserCannotReachThePreview()
{
    QFETCH(Attack, attack);
    QFETCH(QByteArray, refusal);
    QFETCH(QByteArray, written);
    if (geteuid() != 0)
        QSKIP("only root can make the two users this needs");
    if (std::system("command -v setpriv >/dev/null") != 0)
        QSKIP("setpriv (util-linux) is missing: cannot act as the two users");
    TestAccounts accounts;
    // Skipped rather than failed, as some systems have no usable account tools. Whatever was made
    // up to here is removed by the destructor.
    if (!accounts.AddGroup("v") || !accounts.AddGroup("a"))
        QSKIP("cannot make groups with groupadd here");
    const std::optional<quorvex::test::Account> user = accounts.AddUser("v", "v");
    const std::optional<quorvex::test::Account> other = accounts.AddUser("a", "a");
    if (!user || !other)
        QSKIP("cannot make users with useradd here");

    const ProbeScratch made;
    QVERIFY(made.Valid());
    const fs::path& scratch = made.Path();
    const std::string folder = scratch.string();
    const std::string uid = std::to_string(other->uid);
    // The user's home and cache, made by the user.
    const fs::path homes = scratch / "homes";
    // Only this row has an extra folder above the home, so that the home itself can be in order
    // while its parent is not.
    const fs::path home = attack == Attack::WritableAncestor ? homes / "home" : scratch / "home";
    fs::create_directories(home.parent_path());
    fs::create_directory(home);
    QCOMPARE(chown(home.c_str(), user->uid, user->gid), 0);
    const fs::path cache = home / ".cache" / "quorvex";
    // Made as the user, so that the owner is right without a chown. With umask 022 the .cache
    // folder stays open for passing through, which the other user needs to reach the quorvex
    // folder inside it.
    QCOMPARE(AsUser(*user, "umask 022 && mkdir -p \"" + cache.string() + "\" && chmod 700 \"" + cache.string() + "\""), 0);
    // A shared folder that everyone may write, with the sticky bit, as /tmp.
    const fs::path shared = scratch / "tmp";
    fs::create_directory(shared);
    // Permissions are set after the folder is made, because the umask would take away the write
    // bits for others.
    fs::permissions(shared, fs::perms(01777));

    fs::path program = fs::path(PROBE_INSTALL_FOLDER) / "quorvex";
    std::optional<std::string> cacheVariable;
    switch (attack) {
    case Attack::None:
        break;
    case Attack::AclOnCache:
        // Owner and group remain the user's; the added list entry alone lets the other user write,
        // so looking at the owner is not enough.
        QCOMPARE(AsUser(*user, "setfacl -m u:" + uid + ":rwx \"" + cache.string() + "\""), 0);
        // Proves that the entry works. If this failed, a refusal by the program would show
        // nothing.
        QCOMPARE(AsUser(*other, "touch \"" + cache.string() + "/theirs\""), 0);
        break;
    case Attack::AclBesideTheProgram: {
        const fs::path copy = home / "copy";
        QCOMPARE(AsUser(*user, "mkdir -m 700 \"" + copy.string() + "\" && setfacl -m u:" + uid + ":rwx \"" +
                                   copy.string() + "\""),
                 0);
        // Run from the copy instead of the install folder, so that the folder beside the program
        // would be the first choice if the list did not let someone else in.
        program = copy / "quorvex";
        QCOMPARE(AsUser(*other, "touch \"" + copy.string() + "/theirs\""), 0);
        break;
    }
    case Attack::TheirLinkAsCache:
        // The target is the user's own .cache, so the link's owner is the only thing wrong: they
        // could point it elsewhere at any time.
        QCOMPARE(AsUser(*other, "ln -s \"" + home.string() + "/.cache\" \"" + shared.string() + "/cache\""), 0);
        cacheVariable = (shared / "cache").string();
        break;
    case Attack::WritableAncestor:
        // Root's ownership is accepted, so the list entry set next is left as the only ground for
        // refusal. Root sets it, because the user does not own this folder.
        QCOMPARE(chown(homes.c_str(), 0, 0), 0);
        QCOMPARE(std::system(("setfacl -m u:" + uid + ":rwx \"" + homes.string() + "\"").c_str()), 0);
        // Whoever can write here could rename the home and put another in its place, although the
        // home itself is closed to them.
        QCOMPARE(AsUser(*other, "touch \"" + homes.string() + "/theirs\""), 0);
        break;
    case Attack::OwnLinkAsCache:
        // The same link as in TheirLinkAsCache, made by the user instead; the owner of the link
        // alone decides between the two rows.
        QCOMPARE(AsUser(*user, "ln -s \"" + home.string() + "/.cache\" \"" + shared.string() + "/cache\""), 0);
        cacheVariable = (shared / "cache").string();
        break;
    }
    fs::create_directories(program.parent_path());
    // Copied by root after the switch, because the row with the copy beside the program has
    // changed the destination by then.
    fs::copy_file(PREVIEW_PROBE, program, fs::copy_options::overwrite_existing);
    fs::permissions(program, fs::perms(0755));

    const fs::path out = scratch / "probe.out", err = scratch / "probe.err";
    // env -i drops every inherited variable, so the probe sees only HOME and, where set,
    // XDG_CACHE_HOME. All paths are in double quotes, as AsUser wraps the command in single ones.
    const std::string command = "env -i HOME=\"" + home.string() + "\"" +
                                (cacheVariable ? " XDG_CACHE_HOME=\"" + *cacheVariable + "\"" : std::string()) + " \"" +
                                program.string() + "\" >\"" + out.string() + "\" 2>\"" + err.string() + "\"";
    // The redirections are opened by the user's own shell, and the user may not create files in
    // the scratch folder. So root makes both files first and hands them over.
    std::ofstream(out).close();
    std::ofstream(err).close();
    QCOMPARE(chown(out.c_str(), user->uid, user->gid), 0);
    QCOMPARE(chown(err.c_str(), user->uid, user->gid), 0);
    const int status = AsUser(*user, command);

    // Used only for refusals, which name the path as configured: through the link it is
    // tmp/cache/quorvex/preview.html, not the place under home that it leads to.
    const std::string preview = (cacheVariable ? fs::path(*cacheVariable) / "quorvex" : cache) / "preview.html";
    if (refusal.isEmpty()) {
        QCOMPARE(ReadAll(err), std::string());
        QCOMPARE(status, 0);
        // The path printed has to be the resolved one, so with the user's own link it still starts
        // at home.
        QCOMPARE(ReadAll(out), (scratch / written.toStdString()).string());
        QCOMPARE(ReadAll(scratch / written.toStdString()), TextForm(quorvex::WritePopupPage, quorvex::FieldSet()));
        // Matters most for the copy whose folder the other user can write: the preview must not be
        // there.
        QVERIFY(!fs::exists(program.parent_path() / "preview.html"));
    } else {
        std::string because = refusal.toStdString();
        // Each refusal has exactly one @ to be replaced; without one, find would return npos and
        // replace would throw.
        because.replace(because.find('@'), 1, folder);
        QCOMPARE(status, 1);
        QCOMPARE(ReadAll(err), "Cannot create file \"" + preview + "\". " + because);
        QCOMPARE(ReadAll(out), std::string());
        // In the row with the other user's link this is also the folder behind it, so a write
        // through the link would be seen here.
        QVERIFY(!fs::exists(cache / "preview.html"));
    }
}

void PreviewTest::linuxLaunchPassesPathAsOneArgument()
{
#ifdef Q_OS_WIN
    QSKIP("The shell carries out the request on Windows.");
#else
    // A stand-in xdg-open that records its arguments, one per line.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString record = bin.filePath(QStringLiteral("arguments"));
    QFile script(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script prints the number of arguments and then each one on a line. It writes to a second
    // file and renames it, so the record is complete as soon as it exists.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" '" +
                 QFile::encodeName(record) + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray path = "/tmp/my pages/preview.html";
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + oldPath);
    quorvex::OpenInBrowser(path.toStdString(), owner_, {});
    // Put back before the first check, which would return from the function if it failed.
    qputenv("PATH", oldPath);

    // The launcher runs on its own after OpenInBrowser returns, so its record has to be waited
    // for.
    QTRY_VERIFY(QFile::exists(record));
    // The leading 1 is the count: the blank in the path has not split it into two arguments.
    QCOMPARE(FileBytes(record), "1\n" + path + "\n");
#endif
}

#ifndef Q_OS_WIN
namespace {

// A folder for PATH holding a stand-in xdg-open with the given script body, or none at all
// when the body is empty.
class StandInLauncher {
public:
    StandInLauncher(const QByteArray& body, bool executable = true)
    {
        // With an empty body no file is made, so the folder on PATH is empty and xdg-open cannot
        // be found.
        if (!body.isEmpty()) {
            QFile script(bin_.filePath(QStringLiteral("xdg-open")));
            script.open(QIODevice::WriteOnly);
            // The stand-in finds its own tools where the system keeps them.
            script.write("#!/bin/sh\nPATH=/usr/bin:/bin\n" + body + "\n");
            script.close();
            // Without the execute bit the file is found but starting it fails with "Permission
            // denied".
            script.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                             : QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    bool isValid() const { return bin_.isValid(); }
    QString filePath(const QString& name) const { return bin_.filePath(name); }

    // Opens the file with only this folder on PATH; a failure thrown at once is returned as
    // its text, and so is one reported later, into *later.
    std::optional<std::string> open(const std::string& path, std::vector<std::string>* later) const
    {
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin_.path()));
        std::optional<std::string> thrown;
        try {
            // The callback keeps the pointer and may run long after open has returned, so the
            // vector must live until the launcher has ended and been reported.
            quorvex::OpenInBrowser(path, 0, [later](const std::string& text) { later->push_back(text); });
        } catch (const quorvex::Failure& failure) {
            thrown = failure.what();
        }
        // Reached whether or not a Failure was thrown, as the catch above falls through to it.
        qputenv("PATH", oldPath);
        return thrown;
    }

private:
    QTemporaryDir bin_;
};

}  // namespace
#endif

// A launcher that cannot be started fails the click at once; one that ends with an error is
// reported once it has ended. Either text names the preview file, to be opened by hand.
void PreviewTest::linuxLauncherFailureIsReported_data()
{
    // At most one of the last two columns is filled; both empty means that the launch succeeds and
    // nothing is ever reported.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("atOnce");
    QTest::addColumn<QString>("later");

    QTest::newRow("missing") << QByteArray() << true << "xdg-open was not found; it comes with the package xdg-utils"
                             << QString();
    QTest::newRow("not executable") << QByteArray("exit 0") << false << "xdg-open could not be started (Permission denied)"
                                    << QString();
    // What the script prints to its error output does not appear in the expected text; the message
    // follows from status 3.
    QTest::newRow("no browser") << QByteArray("echo 'xdg-open: no method available' >&2; exit 3") << true << QString()
                                << "xdg-open found no program that opens web pages; install a web browser (status 3)";
    QTest::newRow("browser failed") << QByteArray("exit 4") << true << QString()
                                    << "the browser that xdg-open chose failed (status 4)";
    // $$ is the script's own process id. Signal 9 cannot be caught, so the exit trap leaves no
    // mark in this row and the test waits for the report instead.
    QTest::newRow("killed") << QByteArray("kill -9 $$") << true << QString() << "xdg-open was ended by signal 9";
    QTest::newRow("opened") << QByteArray("exit 0") << true << QString() << QString();
}

void PreviewTest::linuxLauncherFailureIsReported()
{
#ifdef Q_OS_WIN
    QSKIP("The shell's result is not examined on Windows.");
#else
    QFETCH(QByteArray, script);
    QFETCH(bool, executable);
    QFETCH(QString, atOnce);
    QFETCH(QString, later);

    // The launcher leaves a mark as it ends, so that an "opened" that reports nothing is seen
    // to have ended.
    StandInLauncher launcher(script.isEmpty() ? script : "trap 'touch \"$0.ran\"' EXIT\n" + script, executable);
    QVERIFY(launcher.isValid());
    const std::string path = "/tmp/my pages/preview.html";
    // Both kinds of message end with this, so the user learns where the file is however the launch
    // failed.
    const std::string byHand = ". It is saved as \"" + path + "\"; open that file in your browser yourself";
    std::vector<std::string> reported;
    const std::optional<std::string> thrown = launcher.open(path, &reported);

    if (!atOnce.isEmpty()) {
        QCOMPARE(thrown.value_or("(nothing thrown)"),
                 "The preview did not open in a browser: " + atOnce.toStdString() + byHand);
        return;
    }
    // A launcher that could be started must not throw, even if it ends with an error a moment
    // later.
    QCOMPARE(thrown.value_or(""), "");
    if (later.isEmpty()) {
        // Waits for the mark of the exit trap: without it, an empty list might only mean that the
        // launcher was still running.
        QTRY_VERIFY(QFile::exists(launcher.filePath(QStringLiteral("xdg-open.ran"))));
        QTest::qWait(200);  // time for the report that must not come
        QCOMPARE(reported.size(), 0u);
        return;
    }
    // The report arrives through the event loop, which this check keeps running while it waits.
    QTRY_COMPARE(reported.size(), 1u);
    QCOMPARE(reported.front(), "The preview did not open in a browser: " + later.toStdString() + byHand);
#endif
}

// xdg-open may wait for the browser it starts: the click does not, and the launcher is not
// in the program's session, so that ending the program (or its terminal) leaves it running.
void PreviewTest::linuxLauncherRunsOnInASessionOfItsOwn()
{
#ifdef Q_OS_WIN
    QSKIP("The shell starts the browser on Windows.");
#else
    // The sixth field of /proc/PID/stat is the session id; cutting at blanks works because the
    // name xdg-open has none. exec turns the shell into sleep under the same process id, so the
    // recorded id is still the one to end later.
    StandInLauncher launcher("echo \"$$ $(cut -d' ' -f6 /proc/$$/stat)\" > \"$0.tmp\"; mv \"$0.tmp\" \"$0.session\"; "
                             "exec sleep 30");
    QVERIFY(launcher.isValid());
    std::vector<std::string> reported;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(launcher.open("/tmp/preview.html", &reported).value_or(""), "");
    QVERIFY2(clock.elapsed() < 2000, "the launch waited for the launcher");
    const QString record = launcher.filePath(QStringLiteral("xdg-open.session"));
    QTRY_VERIFY(QFile::exists(record));
    // The record reads "PID SESSION", both as decimal numbers.
    const QList<QByteArray> pidAndSession = FileBytes(record).trimmed().split(' ');
    QCOMPARE(pidAndSession.size(), 2);
    // The signal is sent before the comparisons, so that the sleeping process is not left behind
    // if one of them fails.
    const pid_t pid = pid_t(pidAndSession[0].toInt());
    ::kill(pid, SIGTERM);
    QCOMPARE_NE(pidAndSession[1].toInt(), int(getsid(0)));
    // A process whose session id is its own process id leads that session, so the launcher was
    // given a new one and did not just join another.
    QCOMPARE(pidAndSession[1].toInt(), int(pid));
    QTRY_COMPARE(reported.size(), 1u);  // a launcher ended by a signal is reported too
#endif
}

QTEST_MAIN(PreviewTest)

#include "test_preview.moc"
