// Preview: the snippet written beside the executable or in the user's cache folder, the lines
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
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "Failure.h"
#include "Fields.h"
#include "Preview.h"
#include "QtBytes.h"
#include "ShellRequest.h"
#include "TMemo.h"
#include "Unit3.h"
#include "Unprivileged.h"

namespace {

struct Launch {
    std::string path;
    quorvex::OwnerWindow owner;
};

using quorvex::test::Bytes;
using quorvex::test::FileBytes;

std::string TextForm(quorvex::Writer writer, const quorvex::FieldValues& fields)
{
    return quorvex::test::SnippetText(writer, fields);
}

enum class Blocker { Directory, FullDisk };

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Where a copy of the program runs from, as whom, and where its preview must land.
enum class Place { OwnFolder, Unwritable, Installed };
enum class User { Runner, Unprivileged };
enum class Cache { Unset, Absolute, Relative, HomeIsAFile };
enum class Expect { Beside, XdgCache, HomeCache, Failure };

struct ProbeRun {
    int status = -1;
    std::string out;
    std::string err;
};

}  // namespace

Q_DECLARE_METATYPE(Blocker)
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(User)
Q_DECLARE_METATYPE(Cache)
Q_DECLARE_METATYPE(Expect)

class PreviewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writesFileEmptiesLinesAndAsksForBrowser();
    void secondPreviewReplacesFirst();
    void unwritableFileStartsNoBrowser_data();
    void unwritableFileStartsNoBrowser();
    void windowsShellRequestCarriesThePathUnquoted();
    void previewGoesWhereTheUserMayWrite_data();
    void previewGoesWhereTheUserMayWrite();
    void linuxLaunchPassesPathAsOneArgument();

private:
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
    if (info.isDir() && !info.isSymLink())
        QDir().rmdir(previewFile());
    else
        QFile::remove(previewFile());
}

void PreviewTest::writesFileEmptiesLinesAndAsksForBrowser()
{
    quorvex::FieldSet fields;
    fields.Set(quorvex::Field::Edit13, "10");
    const std::string expected = TextForm(quorvex::WritePopupPage, fields);
    memo_.setPlainText(QStringLiteral("an older snippet\n"));

    quorvex::ShowPreview(quorvex::WritePopupPage, fields, memo_.Lines, owner_, record_);

    const std::string path = QFile::encodeName(previewFile()).toStdString();
    QCOMPARE(quorvex::PreviewPath(), path);
    QCOMPARE(FileBytes(previewFile()), Bytes(expected));
    QCOMPARE(memo_.toPlainText(), QString());
    QCOMPARE(launches_.size(), std::size_t(1));
    QCOMPARE(launches_[0].owner, owner_);
    QCOMPARE(launches_[0].path, path);
}

void PreviewTest::windowsShellRequestCarriesThePathUnquoted()
{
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
    quorvex::ShowPreview(quorvex::WriteEmailThisPage, fields, memo_.Lines, owner_, record_);
    quorvex::ShowPreview(quorvex::WriteBreakFrames, fields, memo_.Lines, owner_, record_);

    QCOMPARE(FileBytes(previewFile()), Bytes(TextForm(quorvex::WriteBreakFrames, fields)));
    QCOMPARE(launches_.size(), std::size_t(2));
    QCOMPARE(launches_[0].path, launches_[1].path);
}

void PreviewTest::unwritableFileStartsNoBrowser_data()
{
    QTest::addColumn<Blocker>("blocker");
    QTest::addColumn<QString>("raised");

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
        limit.rlim_cur = 100;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }

    const quorvex::FieldSet fields;
    QString caught;
    try {
        quorvex::ShowPreview(quorvex::WriteLanguage, fields, memo_.Lines, owner_, record_);
    } catch (const quorvex::Failure& failure) {
        caught = QString::fromLocal8Bit(failure.what());
    }
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    QCOMPARE(caught, raised);
    QCOMPARE(Bytes(memo_.Lines.TextForm()), Bytes(TextForm(quorvex::WriteLanguage, fields)));
    QVERIFY(launches_.empty());
    if (blocker == Blocker::FullDisk)
        QCOMPARE(FileBytes(previewFile()), older);
    // Nothing but the preview file (or what blocks it) and the program itself.
    const QStringList left = QDir(QCoreApplication::applicationDirPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : left)
        QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
}

void PreviewTest::previewGoesWhereTheUserMayWrite_data()
{
    QTest::addColumn<QByteArray>("folder");  // the program's folder name, as bytes
    QTest::addColumn<Place>("place");
    QTest::addColumn<User>("user");
    QTest::addColumn<Cache>("cache");
    QTest::addColumn<bool>("plantedLink");  // a link named preview.html where the preview goes
    QTest::addColumn<Expect>("expect");

    QTest::newRow("a copy in a folder of one's own") << QByteArray("my copy") << Place::OwnFolder << User::Runner
                                                    << Cache::Absolute << false << Expect::Beside;
    QTest::newRow("a folder named with the byte E9") << QByteArray("caf\xE9 pages") << Place::OwnFolder
                                                     << User::Runner << Cache::Unset << false << Expect::Beside;
    QTest::newRow("a link named preview.html beside the program")
        << QByteArray("linked") << Place::OwnFolder << User::Runner << Cache::Unset << true << Expect::Beside;
    QTest::newRow("a folder the user cannot write") << QByteArray("shared") << Place::Unwritable
                                                   << User::Unprivileged << Cache::Unset << false << Expect::HomeCache;
    QTest::newRow("installed, XDG_CACHE_HOME set") << QByteArray() << Place::Installed << User::Runner
                                                  << Cache::Absolute << false << Expect::XdgCache;
    QTest::newRow("installed, relative XDG_CACHE_HOME ignored") << QByteArray() << Place::Installed << User::Runner
                                                               << Cache::Relative << false << Expect::HomeCache;
    QTest::newRow("installed, run by another user") << QByteArray() << Place::Installed << User::Unprivileged
                                                   << Cache::Unset << false << Expect::HomeCache;
    QTest::newRow("installed, a link named preview.html in the cache")
        << QByteArray() << Place::Installed << User::Runner << Cache::Absolute << true << Expect::XdgCache;
    QTest::newRow("installed, no cache folder possible") << QByteArray() << Place::Installed << User::Runner
                                                        << Cache::HomeIsAFile << false << Expect::Failure;
}

namespace {

// Runs the probe at program with the given home and cache variable, as that account.
ProbeRun RunProbe(const fs::path& program, const fs::path& scratch, const std::optional<quorvex::test::Account>& account,
                  const std::string& home, const std::optional<std::string>& cache)
{
    const fs::path out = scratch / "probe.out", err = scratch / "probe.err";
    const pid_t child = fork();
    if (child == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir("/") != 0 ||
            (account && !quorvex::test::BecomeUnprivileged(*account)))
            _exit(127);
        std::string homeVariable = "HOME=" + home, cacheVariable = "XDG_CACHE_HOME=" + cache.value_or("");
        std::vector<char*> environment{homeVariable.data()};
        if (cache)
            environment.push_back(cacheVariable.data());
        environment.push_back(nullptr);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        execve(program.c_str(), argv, environment.data());
        _exit(127);
    }
    ProbeRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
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
    QFETCH(bool, plantedLink);
    QFETCH(Expect, expect);

    std::optional<quorvex::test::Account> account;
    if (user == User::Unprivileged && !(account = quorvex::test::Unprivileged()))
        QSKIP("no unprivileged user to run as");

    std::string pattern = (fs::temp_directory_path() / "quorvex-preview-XXXXXX").string();
    QVERIFY(mkdtemp(pattern.data()));
    const fs::path scratch = pattern;
    fs::permissions(scratch, fs::perms(0755));
    // Removed by its bytes: QDir cannot name a folder that is not valid UTF-8.
    struct Remover {
        fs::path scratch;
        ~Remover()
        {
            std::error_code ignored;
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch, ignored))
                if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
                    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            fs::remove_all(scratch, ignored);
            fs::remove(fs::path(PROBE_INSTALL_FOLDER) / "quorvex", ignored);
        }
    } remover{scratch};
    const fs::path home = scratch / "home";
    fs::create_directory(home);
    if (account)
        QCOMPARE(chown(home.c_str(), account->uid, account->gid), 0);

    const fs::path programFolder =
        place == Place::Installed ? fs::path(PROBE_INSTALL_FOLDER) : scratch / folder.toStdString();
    fs::create_directories(programFolder);
    const fs::path program = programFolder / "quorvex";
    fs::copy_file(PREVIEW_PROBE, program, fs::copy_options::overwrite_existing);
    fs::permissions(program, fs::perms(0755));
    if (place == Place::Unwritable)
        fs::permissions(programFolder, fs::perms(0555));
    const fs::path beside = programFolder / "preview.html";
    fs::remove(beside);

    std::optional<std::string> cacheVariable;
    std::string homeVariable = home.string();
    if (cache == Cache::Absolute)
        cacheVariable = (scratch / "xdg cache").string();
    else if (cache == Cache::Relative)
        cacheVariable = "relative/cache";
    else if (cache == Cache::HomeIsAFile)
        homeVariable = "/dev/null";
    fs::path expected = beside;
    if (expect == Expect::XdgCache)
        expected = scratch / "xdg cache" / "quorvex" / "preview.html";
    else if (expect == Expect::HomeCache)
        expected = home / ".cache" / "quorvex" / "preview.html";

    // A link named preview.html where the preview goes, pointing at the user's notes.
    const fs::path notes = scratch / "notes.txt";
    std::ofstream(notes) << "my notes\n";
    if (plantedLink) {
        fs::create_directories(expected.parent_path());
        fs::create_symlink(notes, expected);
    }

    const ProbeRun run = RunProbe(program, scratch, account, homeVariable, cacheVariable);
    const std::string snippet = TextForm(quorvex::WritePopupPage, quorvex::FieldSet());
    if (expect == Expect::Failure) {
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, std::string("Cannot create file \"/dev/null/.cache/quorvex/preview.html\". Not a directory"));
        QCOMPARE(run.out, std::string());
    } else {
        QCOMPARE(run.err, std::string());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, expected.string());
        QVERIFY(fs::is_regular_file(fs::symlink_status(expected)));
        QCOMPARE(ReadAll(expected), snippet);
    }
    QCOMPARE(ReadAll(notes), std::string("my notes\n"));
    if (expect != Expect::Beside)
        QVERIFY(!fs::exists(fs::symlink_status(beside)));
    if (expect == Expect::Beside)
        QVERIFY(!fs::exists(home / ".cache"));
    if (expect == Expect::HomeCache || expect == Expect::XdgCache) {
        // Made for the user alone, and the file is theirs.
        struct stat info {};
        QCOMPARE(stat(expected.parent_path().c_str(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(plantedLink ? 0755 : 0700));
        QCOMPARE(stat(expected.c_str(), &info), 0);
        QCOMPARE(info.st_uid, account ? account->uid : geteuid());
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
    script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" '" +
                 QFile::encodeName(record) + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray path = "/tmp/my pages/preview.html";
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + oldPath);
    quorvex::OpenInBrowser(path.toStdString(), owner_);
    qputenv("PATH", oldPath);

    QTRY_VERIFY(QFile::exists(record));
    QCOMPARE(FileBytes(record), "1\n" + path + "\n");
#endif
}

QTEST_MAIN(PreviewTest)

#include "test_preview.moc"
