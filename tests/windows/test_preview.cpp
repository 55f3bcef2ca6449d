// Preview: the snippet written beside the executable, the lines emptied, one browser request;
// on a file that cannot be written, the failure, the snippet kept and no browser.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

#include "Failure.h"
#include "Fields.h"
#include "Preview.h"
#include "ShellRequest.h"
#include "TMemo.h"
#include "Unit3.h"

namespace {

struct Launch {
    std::string path;
    quorvex::OwnerWindow owner;
};

QByteArray Bytes(const std::string& text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

std::string TextForm(quorvex::Writer writer, const quorvex::FieldValues& fields)
{
    quorvex::LineBuffer lines;
    writer(fields, lines);
    return lines.TextForm();
}

enum class Blocker { Directory, FullDisk };

}  // namespace

Q_DECLARE_METATYPE(Blocker)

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
    void linuxLaunchPassesPathAsOneArgument();

private:
    QString previewFile() const { return QCoreApplication::applicationDirPath() + "/preview.html"; }
    void removePreviewFile();

    std::vector<Launch> launches_;
    const quorvex::OwnerWindow owner_ = 0x5150;
    TMemo memo_;
};

void PreviewTest::init()
{
    launches_.clear();
    quorvex::StartBrowser = [this](const std::string& path, quorvex::OwnerWindow owner) {
        launches_.push_back({path, owner});
    };
    removePreviewFile();
}

void PreviewTest::cleanup()
{
    quorvex::StartBrowser = &quorvex::OpenInBrowser;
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

    quorvex::ShowPreview(quorvex::WritePopupPage, fields, memo_.Lines, owner_);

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
    quorvex::ShowPreview(quorvex::WriteEmailThisPage, fields, memo_.Lines, owner_);
    quorvex::ShowPreview(quorvex::WriteBreakFrames, fields, memo_.Lines, owner_);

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
    QTest::newRow("write fails") << Blocker::FullDisk << QStringLiteral("Stream write error");
}

void PreviewTest::unwritableFileStartsNoBrowser()
{
    QFETCH(Blocker, blocker);
    QFETCH(QString, raised);

    if (blocker == Blocker::Directory)
        QVERIFY(QDir().mkdir(previewFile()));
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), previewFile()));

    const quorvex::FieldSet fields;
    QString caught;
    try {
        quorvex::ShowPreview(quorvex::WriteLanguage, fields, memo_.Lines, owner_);
    } catch (const quorvex::Failure& failure) {
        caught = QString::fromLocal8Bit(failure.what());
    }
    QCOMPARE(caught, raised);
    QCOMPARE(Bytes(memo_.Lines.TextForm()), Bytes(TextForm(quorvex::WriteLanguage, fields)));
    QVERIFY(launches_.empty());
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
