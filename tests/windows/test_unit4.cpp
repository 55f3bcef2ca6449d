// The Source Code window: its text area as the source-line buffer, Select All, Copy, Save to
// File with its dialog memory and failures, Close, and its keyboard order.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QClipboard>
#include <QDir>
#include <QCloseEvent>
#include <QFile>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <memory>
#include <optional>

#include "Application.h"
#include "Fields.h"
#include "QtBytes.h"
#include "TMemo.h"
#include "TxpButton.h"
#include "Unit3.h"
#include "Unit4.h"

namespace {

// Puts lines into the memo as a writer does.
void Fill(TMemo& memo, const std::vector<std::string>& lines)
{
    // Replace hands over the buffer to compose into. Its line starts are cleared before the first
    // Append, so the memo ends up with the given lines and nothing held earlier.
    memo.Lines.Replace([&](quorvex::ComposedLines& into) {
        into.starts.clear();
        for (const std::string& line : lines)
            into.Append(line);
    });
}

struct Report {
    QWidget* owner;
    QString caption;
    QString text;
};

// The dialog's values are copied at the moment it is asked, because the same TSaveDialog changes
// when a later save is confirmed.
struct DialogCall {
    QWidget* owner;
    QString fileName;
    QString startName;
    QString filter;
};

std::string BreakFramesTextForm() { return quorvex::test::SnippetText(quorvex::WriteBreakFrames); }

}  // namespace

using quorvex::test::Bytes;
using quorvex::test::FileBytes;

// Each test gets a new form whose two outlets are replaced: failures are collected in reports_,
// and the save dialog is a function that notes the call and returns dialogAnswer_. The test object
// itself lives through the whole run, so whatever is collected in its members has to be reset in
// init.
class SourceCodeWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void memoHoldsLinesAsALineList_data();
    void memoHoldsLinesAsALineList();
    void writerFillsMemoDirectly();
    void memoRoundTripsNonAsciiLines();

    void saveWritesGeneratedSnippet();
    void saveWritesTextAsHeld_data();
    void saveWritesTextAsHeld();
    void saveFailureIsReportedAndTextKept_data();
    void saveFailureIsReportedAndTextKept();
    void saveDialogRemembersLastConfirmedChoice();
    void saveIntoAStreamThatIsNotReadWaitsWithTheWindowAlive();
    void failedSaveBoxStandsOverThisWindow();
    void replacingAFileTheDialogDidNotCheckIsAsked_data();
    void replacingAFileTheDialogDidNotCheckIsAsked();

    void selectAllThenCopyTakesWholeText();
    void copyTakesOnlyTheSelection();
    void copyWithNothingSelectedLeavesClipboard();

    void closeHidesAndKeepsText();
    void closeBoxHidesLikeClose();
    void closeKeepsTheNativeWindow_data();
    void closeKeepsTheNativeWindow();
    void quitEndsTheLoopWhileTheWindowIsOpen();
    void tabOrderAndEnter();
    void controlsStayPutWhenResized();

private:
    void click(TxpButton* button);
    void answerDialog(std::optional<SaveChoice> answer);

    TForm4* form_ = nullptr;
    // One directory serves the whole run and its files stay from one test to the next, so tests
    // that share it use file names of their own.
    QTemporaryDir dir_;
    std::vector<Report> reports_;
    std::vector<DialogCall> dialogCalls_;
    std::optional<SaveChoice> dialogAnswer_;  // what the save dialog answers next
    // Collects reports instead of opening the error box, which would wait for an answer nobody
    // gives.
    const FailureReporter failures_{[this](QWidget* owner, const QString& caption, const QString& text) {
        reports_.push_back({owner, caption, text});
    }};
};

void SourceCodeWindowTest::init()
{
    QVERIFY(dir_.isValid());
    // These belong to the test object, which outlives the single test. Without the reset, counts
    // such as one report per failure would include earlier tests.
    reports_.clear();
    dialogCalls_.clear();
    dialogAnswer_ = std::nullopt;
    // Stands in for the save dialog: it records what the dialog would have opened with and answers
    // at once, where no value means Cancel.
    form_ = new TForm4(failures_, [this](QWidget* owner, const TSaveDialog& dialog) {
        dialogCalls_.push_back({owner, dialog.FileName(), dialog.StartName(), dialog.Filter()});
        return dialogAnswer_;
    });
    form_->Show();
    // Keyboard focus goes to the active window, so checks of hasFocus and focusWidget would fail
    // if a test began sooner.
    QVERIFY(QTest::qWaitForWindowActive(form_));
}

void SourceCodeWindowTest::cleanup()
{
    delete form_;
    form_ = nullptr;
}

void SourceCodeWindowTest::click(TxpButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// The answer stays in force for every save that follows in the same test until it is set again.
void SourceCodeWindowTest::answerDialog(std::optional<SaveChoice> answer)
{
    dialogAnswer_ = std::move(answer);
}

void SourceCodeWindowTest::memoHoldsLinesAsALineList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // The two forms differ in the last line alone: textForm ends every line with CR LF, while held
    // leaves the last one open if the user did. For "a\nb" they are "a\r\nb\r\n" and "a\r\nb".
    QTest::addColumn<QByteArray>("textForm");
    QTest::addColumn<QByteArray>("held");

    QTest::newRow("empty") << QString() << QStringList() << QByteArray() << QByteArray();
    QTest::newRow("last line ended") << QStringLiteral("a\nb\n") << QStringList{"a", "b"}
                                     << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("last line open") << QStringLiteral("a\nb") << QStringList{"a", "b"}
                                    << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb");
    // A single break makes one empty line, not two: the empty paragraph shown after the last break
    // does not count as a line.
    QTest::newRow("one line break") << QStringLiteral("\n") << QStringList{""} << QByteArray("\r\n")
                                    << QByteArray("\r\n");
    QTest::newRow("empty lines kept") << QStringLiteral("\n\nx\n\n") << QStringList{"", "", "x", ""}
                                      << QByteArray("\r\n\r\nx\r\n\r\n") << QByteArray("\r\n\r\nx\r\n\r\n");
    // QTextDocument's plain text turns no-break spaces into ordinary ones, so lines read that way
    // would lose this character. The expected literal is split because "b" would otherwise be
    // taken as another hex digit of the escape.
    QTest::newRow("no-break space kept") << QStringLiteral("a\u00a0b") << QStringList{"a\u00a0b"}
                                         << QByteArray("a\xc2\xa0" "b\r\n") << QByteArray("a\xc2\xa0" "b");
}

void SourceCodeWindowTest::memoHoldsLinesAsALineList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, textForm);
    QFETCH(QByteArray, held);

    TMemo& memo = *form_->Memo1;
    // The memo first gets lines from a writer, so that lines remembered from there, and not read
    // from the edited text, would show up as a wrong count.
    quorvex::WriteBreakFrames(quorvex::FieldSet(), memo.Lines);
    memo.setPlainText(text);  // as the user may leave it after editing
    QCOMPARE(memo.Lines.Count(), std::size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(QString::fromStdString(memo.Lines.Line(std::size_t(i))), lines[i]);
    QCOMPARE(Bytes(memo.Lines.TextForm()), textForm);
    QCOMPARE(Bytes(memo.Lines.HeldText()), held);
}

void SourceCodeWindowTest::writerFillsMemoDirectly()
{
    TMemo& memo = *form_->Memo1;
    // Old text without a final break, to show that a writer replaces the content and does not
    // append to it.
    memo.setPlainText(QStringLiteral("left over\nfrom before"));
    quorvex::WriteBreakFrames(quorvex::FieldSet(), memo.Lines);

    quorvex::LineBuffer expected;
    quorvex::WriteBreakFrames(quorvex::FieldSet(), expected);
    QCOMPARE(memo.Lines.Lines(), expected.Lines());
    // Held text and text form agree here because the writer ends its last line too.
    QCOMPARE(Bytes(memo.Lines.HeldText()), Bytes(expected.TextForm()));
    // The text area separates lines with a bare "\n", the buffer with CR LF, so the breaks are
    // converted before comparing.
    QCOMPARE(memo.toPlainText().replace(u'\n', QStringLiteral("\r\n")).toStdString(), expected.Text());
    // n lines, each followed by a break: the area shows an empty line after the last one.
    QCOMPARE(std::size_t(memo.document()->blockCount()), expected.Count() + 1);
    // Undo must not take a generated snippet apart line by line.
    QVERIFY(!memo.document()->isUndoAvailable());

    memo.Lines.Clear();
    QCOMPARE(memo.Lines.Count(), std::size_t(0));
    QCOMPARE(memo.toPlainText(), QString());
    // With no lines left even index 0 is out of range, and Line reports that by throwing instead
    // of returning an empty string.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, memo.Lines.Line(0));
}

void SourceCodeWindowTest::memoRoundTripsNonAsciiLines()
{
    // Characters of two and three UTF-8 bytes, with an empty line among them, so that counting
    // bytes as characters would cut a line in the wrong place.
    const std::vector<std::string> lines{"Grüße aus Köln", "", "€ 5 – “quoted”", "日本語"};
    TMemo& memo = *form_->Memo1;
    Fill(memo, lines);
    QCOMPARE(memo.Lines.Lines(), lines);
    QCOMPARE(memo.toPlainText(), QStringLiteral("Grüße aus Köln\n\n€ 5 – “quoted”\n日本語\n"));
    QCOMPARE(Bytes(memo.Lines.TextForm()), QByteArray("Grüße aus Köln\r\n\r\n€ 5 – “quoted”\r\n日本語\r\n"));
    // The text the memo shows is what its lines say, also after an edit.
    memo.appendPlainText(QStringLiteral("añadido"));
    // Fill ended the last line with a break, so the area already showed an empty paragraph there.
    // The appended text goes below it, and that paragraph now counts as an empty line: four lines
    // become six.
    QCOMPARE(Bytes(memo.Lines.TextForm()),
             QByteArray("Grüße aus Köln\r\n\r\n€ 5 – “quoted”\r\n日本語\r\n\r\nañadido\r\n"));
}

void SourceCodeWindowTest::saveWritesGeneratedSnippet()
{
    const QString path = dir_.filePath(QStringLiteral("snippet.html"));
    answerDialog(SaveChoice{path, QStringLiteral("Html (*.html)")});
    quorvex::WriteBreakFrames(quorvex::FieldSet(), form_->Memo1->Lines);

    click(form_->xpButton3);
    QCOMPARE(reports_.size(), std::size_t(0));
    // The file is compared byte for byte, so the CR LF breaks have to reach the disk unchanged.
    QCOMPARE(FileBytes(path), Bytes(BreakFramesTextForm()));
}

void SourceCodeWindowTest::saveWritesTextAsHeld_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Saving adds no break that the text lacks: "two" stays the last bytes of the file.
    QTest::newRow("edited, last line open") << QStringLiteral("<b>one</b>\ntwo") << QByteArray("<b>one</b>\r\ntwo");
    QTest::newRow("edited, last line ended") << QStringLiteral("one\n") << QByteArray("one\r\n");
    // Saving an empty area still replaces the file, leaving one of zero bytes.
    QTest::newRow("empty area, empty file") << QString() << QByteArray();
    QTest::newRow("non-ASCII") << QStringLiteral("naïve") << QByteArray("naïve");
}

void SourceCodeWindowTest::saveWritesTextAsHeld()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    const QString path = dir_.filePath(QStringLiteral("edited.txt"));
    QFile stale(path);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    // Longer than any of the new texts, so a save that wrote over the old bytes without cutting
    // the file would leave a tail behind.
    stale.write("older and longer content that must be replaced");
    stale.close();

    answerDialog(SaveChoice{path, QStringLiteral("Text (*.txt)")});
    form_->Memo1->setPlainText(text);
    click(form_->xpButton3);
    QCOMPARE(reports_.size(), std::size_t(0));
    QCOMPARE(FileBytes(path), bytes);
}

void SourceCodeWindowTest::saveFailureIsReportedAndTextKept_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("older");  // the file's content before; null: no such file
    // Applies to the size of any file this process writes. RLIM_INFINITY means no limit, so just
    // the half-way row uses a real one.
    QTest::addColumn<rlim_t>("fileSizeLimit");
    QTest::addColumn<QString>("shown");

    const QString missing = dir_.filePath(QStringLiteral("no such folder/a.html"));
    QTest::newRow("missing folder") << missing << QByteArray() << rlim_t(RLIM_INFINITY)
                                    << QStringLiteral("Cannot create file \"%1\". No such file or directory.").arg(missing);
    // A name without a dot gets ".html", so the device is reached through a link of the user's.
    QTest::newRow("full device") << dir_.filePath(QStringLiteral("full.html")) << QByteArray() << rlim_t(RLIM_INFINITY)
                                 << QStringLiteral("Stream write error.");
    // The file-size limit makes the write fail half-way for real, as a full disk does.
    QTest::newRow("disk full half-way, the old file kept")
        << dir_.filePath(QStringLiteral("page.html")) << QByteArray("<p>my page</p>\r\n") << rlim_t(100)
        << QStringLiteral("Stream write error.");
    // Refused at once: waiting for a reader would freeze the window.
    const QString fifo = dir_.filePath(QStringLiteral("pipe.html"));
    QTest::newRow("a FIFO nothing reads") << fifo << QByteArray() << rlim_t(RLIM_INFINITY)
                                          << QStringLiteral("Cannot create file \"%1\". No program is reading the "
                                                            "pipe: nothing was written.").arg(fifo);
}

void SourceCodeWindowTest::saveFailureIsReportedAndTextKept()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, older);
    QFETCH(rlim_t, fileSizeLimit);
    QFETCH(QString, shown);

    if (path.endsWith(QStringLiteral("pipe.html")))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (path.endsWith(QStringLiteral("full.html"))) {
        // Creating a link does not overwrite an existing name, so the name is freed first. On
        // Linux /dev/full opens normally and fails each write with "no space left", which makes
        // the error come from writing and not from opening.
        QFile::remove(path);
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
    } else if (!older.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(older);
    }
    struct stat device {};
    // stat follows the link, so this sees the device and not the link. For a path that does not
    // exist stat fails and the answer is false.
    const bool isDevice = stat(QFile::encodeName(path).constData(), &device) == 0 && S_ISCHR(device.st_mode);
    answerDialog(SaveChoice{path, QStringLiteral("Html (*.html)")});
    quorvex::WriteBreakFrames(quorvex::FieldSet(), form_->Memo1->Lines);

    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Kept so that the limit can be put back. Just the soft limit is lowered below, because an
    // ordinary process may not raise a lowered hard limit again.
    const rlimit before = limit;
    // SIGXFSZ as the program sets it at its start: ignored, so the limit is a failed write.
    std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = fileSizeLimit;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    click(form_->xpButton3);
    // Restored before any check of the outcome. A failed check returns from the function, and the
    // limit would then apply to the rest of the run.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);

    QCOMPARE(reports_.size(), std::size_t(1));
    QCOMPARE(reports_[0].caption, QStringLiteral("Quorvex"));
    QCOMPARE(reports_[0].text, shown);
    QCOMPARE(reports_[0].owner, form_);
    // The failed save must not cost the user the text: the memo still holds the whole snippet,
    // ready for another attempt.
    QCOMPARE(Bytes(form_->Memo1->Lines.HeldText()), Bytes(BreakFramesTextForm()));
    QVERIFY(form_->isVisible());
    if (path.startsWith(dir_.path())) {
        // The pipe and the device are not read back: opening a FIFO can wait for a writer, and
        // /dev/full delivers zero bytes without end. For a row with no older file the expected
        // "<unreadable>" means that no file was created.
        if (!isDevice && !path.endsWith(QStringLiteral("pipe.html")))
            QCOMPARE(FileBytes(path), older.isNull() ? QByteArray("<unreadable>") : older);
        // No temporary file left beside it.
        const QStringList hidden = QDir(dir_.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        // Names with a leading dot are looked for because a save that goes through a temporary
        // file could leave one beside the target after failing.
        QCOMPARE(hidden, QStringList());
    }
    if (isDevice) {
        // Written in place: the device itself is still there, not a file renamed over it.
        struct stat after {};
        QCOMPARE(stat(QFile::encodeName(path).constData(), &after), 0);
        QVERIFY(S_ISCHR(after.st_mode));
        // The same device number and inode show that the node was neither replaced nor created
        // anew, and the link check below shows that the user's link survived as a link.
        QCOMPARE(after.st_rdev, device.st_rdev);
        QCOMPARE(after.st_ino, device.st_ino);
        QVERIFY(QFileInfo(path).isSymLink());
    }
}

void SourceCodeWindowTest::saveDialogRemembersLastConfirmedChoice()
{
    const QString first = dir_.filePath(QStringLiteral("first.txt"));
    form_->Memo1->setPlainText(QStringLiteral("kept"));

    answerDialog(SaveChoice{first, QStringLiteral("Text (*.txt)")});
    click(form_->xpButton3);
    // From here on the dialog is cancelled. Saving twice more shows that a cancel does not wipe
    // the memory for the next opening.
    answerDialog(std::nullopt);
    form_->Memo1->setPlainText(QStringLiteral("changed"));
    click(form_->xpButton3);
    click(form_->xpButton3);

    QCOMPARE(dialogCalls_.size(), std::size_t(3));
    QCOMPARE(dialogCalls_[0].owner, form_);
    for (const DialogCall& call : dialogCalls_)
        QCOMPARE(call.startName, call.fileName);  // opens where the last confirmed save was
    // Before the first confirmed save there is no name to offer, and the first filter is the one
    // selected.
    QCOMPARE(dialogCalls_[0].fileName, QString());
    QCOMPARE(dialogCalls_[0].filter, QStringLiteral("Html (*.html)"));
    for (std::size_t later : {1, 2}) {
        QCOMPARE(dialogCalls_[later].fileName, first);
        QCOMPARE(dialogCalls_[later].filter, QStringLiteral("Text (*.txt)"));
    }
    // A cancelled dialog writes nothing.
    QCOMPARE(FileBytes(first), QByteArray("kept"));
    QCOMPARE(form_->SaveDialog1.Filters(), QStringList({"Html (*.html)", "Text (*.txt)"}));
    QCOMPARE(form_->SaveDialog1.DefaultSuffix(), QStringLiteral("html"));
}

// The error box itself, as the program shows it: a child of the Source Code window, where
// Save was pressed, not of whichever window happens to be active or the main one.
// Save to File into a FIFO whose reader holds it open and reads nothing: the window stays
// alive meanwhile and shows the wait, whose Cancel (clicked through its window, as the
// platform sends it) ends it; nothing is reported, the text and the FIFO stay.
void SourceCodeWindowTest::saveIntoAStreamThatIsNotReadWaitsWithTheWindowAlive()
{
    const QString fifo = dir_.filePath(QStringLiteral("stream.html"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opened for reading without waiting: a reader that never reads.
    const int reader = open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    const QString text(1 << 20, u'x');  // far more than a pipe holds
    form_->Memo1->setPlainText(text);
    answerDialog(SaveChoice{fifo, QStringLiteral("Html (*.html)")});

    int ticks = 0;  // the loop went on while the save waited
    bool cancelled = false;
    QTimer look;
    // Runs from the event loop that the save keeps going while click below has not returned. If
    // the save blocked the window, this would not be called at all.
    connect(&look, &QTimer::timeout, [&] {
        ++ticks;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* waiting = qobject_cast<QProgressDialog*>(top);
            QPushButton* cancel = waiting ? waiting->findChild<QPushButton*>() : nullptr;
            // Skips windows that are not the progress dialog, one not yet shown, and any later
            // tick after Cancel was pressed once.
            if (!cancel || !waiting->isVisible() || cancelled)
                continue;
            cancelled = true;
            // The event goes to the dialog's window, so the button's centre has to be converted
            // from the button's coordinates to the dialog's.
            QTest::mouseClick(waiting->windowHandle(), Qt::LeftButton, {}, cancel->mapTo(waiting, cancel->rect().center()));
        }
    });
    look.start(100);
    QElapsedTimer took;
    took.start();
    // Returns only when the save has ended, here through the Cancel pressed by the timer.
    click(form_->xpButton3);
    look.stop();
    ::close(reader);

    QVERIFY(cancelled);
    // At 100 ms a tick, five of them mean that the loop ran for about half a second during the
    // wait.
    QVERIFY(ticks >= 5);
    QVERIFY(took.elapsed() < 10000);
    // Cancelling is the user's own choice and no failure, so no error box follows.
    QCOMPARE(reports_.size(), std::size_t(0));
    QCOMPARE(form_->Memo1->toPlainText(), text);
    QVERIFY(form_->xpButton3->isEnabled());
    struct stat info {};
    QCOMPARE(stat(QFile::encodeName(fifo).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

void SourceCodeWindowTest::failedSaveBoxStandsOverThisWindow()
{
    const FailureReporter shown;  // the real error box
    QWidget elsewhere;            // another of the program's windows, active when Save fails
    const QString missing = dir_.filePath(QStringLiteral("no such folder/a.html"));
    TForm4 form(shown, [&](QWidget*, const TSaveDialog&) {
        return std::optional<SaveChoice>(SaveChoice{missing, QStringLiteral("Html (*.html)")});
    });
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    elsewhere.show();
    elsewhere.activateWindow();
    // The other window must really be active first. Otherwise a box placed over the active window
    // would pass as well.
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    form.Memo1->setPlainText(QStringLiteral("text"));

    QWidget* boxOwner = nullptr;  // the box's parent widget, once it was seen
    QWindow* boxParent = nullptr;
    // Looks for the box while it waits for an answer, and answers it.
    QTimer answer;
    connect(&answer, &QTimer::timeout, &form, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The box may not be up yet at this tick. The timer repeats, so the next one looks again
        // 10 ms later.
        if (!modal || !modal->isVisible())
            return;
        // Both parents are noted before the box is closed, as it may not exist afterwards. They
        // are compared after the click returns.
        boxOwner = modal->parentWidget();
        boxParent = modal->windowHandle()->transientParent();
        answer.stop();
        modal->close();
    });
    answer.start(10);
    const QPoint save = form.xpButton3->geometry().center();
    // The error box runs its own loop inside this call, which returns once the timer has closed
    // the box.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, save);
    QCOMPARE(boxOwner, &form);
    // The transient parent is what the window system goes by when it keeps a box above a window.
    // The widget parent alone would not prove that.
    QCOMPARE(boxParent, form.windowHandle());
}

void SourceCodeWindowTest::replacingAFileTheDialogDidNotCheckIsAsked_data()
{
    QTest::addColumn<QString>("typed");         // the name the dialog confirmed
    QTest::addColumn<QStringList>("existing");  // files there before, holding "old"
    QTest::addColumn<QList<bool>>("answers");   // to each question, in order
    QTest::addColumn<QStringList>("asked");     // the files asked about
    QTest::addColumn<QString>("saved");         // the file written, or none

    QTest::newRow("longer name exists, replaced") << "page" << QStringList{"page.html"} << QList<bool>{true}
                                                 << QStringList{"page.html"} << "page.html";
    // Refused: the dialog opens again on the longer name, and is cancelled there.
    QTest::newRow("longer name exists, kept") << "page" << QStringList{"page.html"} << QList<bool>{false}
                                             << QStringList{"page.html"} << QString();
    QTest::newRow("longer name exists, the name as typed too") << "page" << QStringList{"page", "page.html"}
                                                              << QList<bool>{true} << QStringList{"page.html"}
                                                              << "page.html";
    // The "@" marks a name to create as a link that points nowhere. A test for existence that
    // follows links would call the name free, yet the user has to be asked.
    QTest::newRow("longer name is a dangling link") << "page" << QStringList{"@page.html"} << QList<bool>{false}
                                                   << QStringList{"page.html"} << QString();
    // The file named just "page" is not the one being written: the save goes to "page.html", which
    // is free, so no question is asked and "page" keeps its content.
    QTest::newRow("longer name free") << "page" << QStringList{"page"} << QList<bool>{} << QStringList{}
                                     << "page.html";
    // The dialog itself asked about the very name it gave back.
    QTest::newRow("confirmed name exists") << "page.txt" << QStringList{"page.txt", "page.txt.html"}
                                          << QList<bool>{} << QStringList{} << "page.txt";
}

// A name confirmed without an extension is saved with ".html": an existing file of that name,
// which the dialog never checked (GTK's does not), is replaced only when the user says so.
void SourceCodeWindowTest::replacingAFileTheDialogDidNotCheckIsAsked()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, existing);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, asked);
    QFETCH(QString, saved);

    // A directory of its own, because the last check compares the complete listing and the shared
    // one holds files of other tests.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& name : existing) {
        if (name.startsWith(u'@')) {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(name.mid(1))));
            continue;
        }
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }

    std::vector<QString> dialogStarts;
    QStringList questions;
    std::vector<QWidget*> questionOwners;
    TForm4* form = nullptr;
    form = new TForm4(
        failures_,
        [&](QWidget*, const TSaveDialog& dialog) -> std::optional<SaveChoice> {
            dialogStarts.push_back(dialog.StartName());
            // A refused question makes the form open the dialog again. Giving the same answer once
            // more would repeat the question without end.
            if (dialogStarts.size() > 1)
                return std::nullopt;  // reopened after a refusal: cancelled
            return SaveChoice{dir.filePath(typed), QStringLiteral("Html (*.html)")};
        },
        [&](QWidget* owner, const QString& fileName) {
            questions.append(QDir(dir.path()).relativeFilePath(fileName));
            questionOwners.push_back(owner);
            // The question was appended just before, so the first one reads answers[0]. A question
            // beyond the listed answers counts as refused, and the comparison with asked then
            // reports it.
            return questions.size() <= answers.size() && answers[questions.size() - 1];
        });
    // Deletes the form when a check returns early. It is declared after the lists that the
    // callbacks write to, so the form is gone before they are.
    std::unique_ptr<TForm4> owned(form);
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->Memo1->setPlainText(QStringLiteral("new"));

    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, form->xpButton3->geometry().center());

    QCOMPARE(questions, asked);
    for (QWidget* owner : questionOwners)
        QCOMPARE(owner, form);
    // constLast needs a list that is not empty, hence the test before it. Rows that expect no
    // question count as not refused.
    const bool refused = !answers.isEmpty() && !answers.constLast();
    QCOMPARE(dialogStarts.size(), std::size_t(refused ? 2 : 1));
    if (refused) {
        // The dialog comes back on the name with the extension, the one that was in question, so
        // the user sees which file is in the way.
        QCOMPARE(dialogStarts[1], dir.filePath(asked.constLast()));
        QCOMPARE(form->SaveDialog1.FileName(), QString());  // nothing confirmed
    }
    for (const QString& name : existing) {
        // The file written is checked below, and a link to nowhere has no content to read. The
        // remaining files must still hold "old".
        if (name != saved && !name.startsWith(u'@'))
            QCOMPARE(FileBytes(dir.filePath(name)), QByteArray("old"));
    }
    if (!saved.isEmpty()) {
        QCOMPARE(FileBytes(dir.filePath(saved)), QByteArray("new"));
        QCOMPARE(form->SaveDialog1.FileName(), dir.filePath(saved));
    }
    // QDir leaves out links whose target is missing unless System is among the filters, and the
    // dangling link has to appear in this list.
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList expectedLeft;
    for (const QString& name : existing)
        expectedLeft.append(name.startsWith(u'@') ? name.mid(1) : name);
    // A file that was replaced is already in the list from existing, and adding it twice would
    // make the comparison fail.
    if (!saved.isEmpty() && !expectedLeft.contains(saved))
        expectedLeft.append(saved);
    expectedLeft.sort();
    QCOMPARE(left, expectedLeft);
}

void SourceCodeWindowTest::selectAllThenCopyTakesWholeText()
{
    TMemo& memo = *form_->Memo1;
    std::vector<std::string> lines;
    // Enough lines, each wide enough, for the text to overflow the area both ways, so that
    // scrolling to the end of the selection can be observed.
    for (int i = 1; i <= 200; ++i)
        lines.push_back("line " + std::to_string(i) + " of a snippet long enough to need the horizontal scroll bar, too");
    Fill(memo, lines);
    QCOMPARE(memo.verticalScrollBar()->value(), 0);

    click(form_->xpButton1);
    QVERIFY(memo.hasFocus());
    QCOMPARE(memo.textCursor().selectionStart(), 0);
    // A QTextDocument counts one closing separator after the last character, which cannot be
    // selected. The last selectable position is therefore one less.
    QCOMPARE(memo.textCursor().selectionEnd(), memo.document()->characterCount() - 1);
    // The moving end of the selection is at the bottom, which is why the view scrolls down to it.
    QCOMPARE(memo.textCursor().position(), memo.textCursor().selectionEnd());
    QVERIFY(memo.verticalScrollBar()->value() > 0);
    QVERIFY(memo.viewport()->rect().contains(memo.cursorRect()));

    click(form_->xpButton2);
    QVERIFY(form_->xpButton2->hasFocus());
    // The button took the focus from the memo, but the selection has to survive that for Copy to
    // have something to take.
    QVERIFY(memo.textCursor().hasSelection());
    QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), memo.Lines.TextForm());
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    // Just plain text goes to the clipboard, so pasting into a rich text editor inserts the source
    // and not a formatted version.
    QVERIFY(copied && !copied->hasHtml());
}

void SourceCodeWindowTest::copyTakesOnlyTheSelection()
{
    TMemo& memo = *form_->Memo1;
    memo.setPlainText(QStringLiteral("first line\nsecond line\nthird"));
    QTextCursor part(memo.document());
    part.setPosition(6);
    // Positions count from 0 with each break as one: "line" begins at 6, the break is at 10, and
    // "second" covers 11 to 16, so 17 is just behind it. The clipboard then holds the break as CR
    // LF.
    part.setPosition(17, QTextCursor::KeepAnchor);
    memo.setTextCursor(part);

    click(form_->xpButton2);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line\r\nsecond"));
    QCOMPARE(memo.toPlainText(), QStringLiteral("first line\nsecond line\nthird"));
}

void SourceCodeWindowTest::copyWithNothingSelectedLeavesClipboard()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    form_->Memo1->setPlainText(QStringLiteral("some text"));
    click(form_->xpButton2);
    // With no selection Copy does nothing, so what another program put on the clipboard is not
    // replaced by empty text.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("from elsewhere"));
}

void SourceCodeWindowTest::closeHidesAndKeepsText()
{
    form_->Memo1->setPlainText(QStringLiteral("still here\n"));

    click(form_->xpButton4);
    QVERIFY(!form_->isVisible());
    form_->Show();
    QVERIFY(form_->isVisible());
    QCOMPARE(form_->Memo1->toPlainText(), QStringLiteral("still here\n"));
}

void SourceCodeWindowTest::closeBoxHidesLikeClose()
{
    form_->Memo1->setPlainText(QStringLiteral("x"));
    QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);

    // What the window system sends when the close box is pressed.
    QCloseEvent closeBox;
    QCoreApplication::sendEvent(form_->windowHandle(), &closeBox);
    QVERIFY(!form_->isVisible());
    QCOMPARE(form_->Memo1->toPlainText(), QStringLiteral("x"));
    // Gives a quit that was merely posted the chance to arrive before the count is read.
    QCoreApplication::processEvents();
    QCOMPARE(quit.count(), 0);
}

void SourceCodeWindowTest::closeKeepsTheNativeWindow_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Close button") << false;
    QTest::newRow("close box") << true;
}

// Shown again after a close, the window is the same native window, not a new one built and
// mapped from scratch.
void SourceCodeWindowTest::closeKeepsTheNativeWindow()
{
    QFETCH(bool, closeBox);
    // The id belongs to the native window, so an equal one after showing the form again means that
    // the window was not recreated.
    const WId before = form_->winId();

    if (closeBox) {
        QCloseEvent close;
        QCoreApplication::sendEvent(form_->windowHandle(), &close);
    } else {
        const QPoint button = form_->xpButton4->geometry().center();
        QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, {}, button);
    }
    QVERIFY(!form_->isVisible());
    // A QWindow without a platform window returns null here. The window is hidden but must still
    // have it.
    QVERIFY(form_->windowHandle()->handle() != nullptr);

    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
    QCOMPARE(form_->winId(), before);
}

// Refusing the close must not refuse the end of the program: quitting while the window is
// open still ends the event loop (and leaves the window hidden).
void SourceCodeWindowTest::quitEndsTheLoopWhileTheWindowIsOpen()
{
    QVERIFY(form_->isVisible());
    // Posted from a timer so that it takes effect once exec below is running. Qt asks open windows
    // to close when quitting, and one that refuses stops the quit.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // Should the quit be refused, this ends the loop with a failure instead of hanging.
    QTimer refused;
    refused.setSingleShot(true);
    connect(&refused, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    refused.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!form_->isVisible());
}

void SourceCodeWindowTest::tabOrderAndEnter()
{
    TMemo& memo = *form_->Memo1;
    memo.setFocus();

    QTest::keyClicks(&memo, QStringLiteral("ab"));
    // Return goes into the text as a line break and does not press a button.
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, QStringLiteral("c"));
    QCOMPARE(Bytes(memo.Lines.HeldText()), QByteArray("ab\r\nc"));

    // Starts from the memo, passes the four buttons and ends at the memo again, so the whole
    // circle is covered.
    const std::vector<QWidget*> order{form_->xpButton1, form_->xpButton2, form_->xpButton3, form_->xpButton4, &memo};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Two Tabs met the memo's side of the circle, one leaving it and one entering it, and the text
    // is unchanged: Tab moves the focus and inserts no character.
    QCOMPARE(Bytes(memo.Lines.HeldText()), QByteArray("ab\r\nc"));
}

void SourceCodeWindowTest::controlsStayPutWhenResized()
{
    QCOMPARE(form_->windowTitle(), QStringLiteral("Source Code"));
    QCOMPARE(form_->size(), QSize(497, 402));
    QCOMPARE(form_->pos(), QPoint(180, 170));
    QCOMPARE(form_->xpButton3->Caption(), QStringLiteral("Save to File"));

    // Position and size as laid out for the 497 by 402 window. The sample takes the text area and
    // the outermost buttons, which would be the first to move or stretch with the window.
    const std::vector<std::pair<QWidget*, QRect>> designed{
        {form_->Memo1, {8, 8, 481, 345}},
        {form_->xpButton1, {64, 368, 81, 25}},
        {form_->xpButton4, {352, 368, 81, 25}},
    };
    form_->resize(900, 700);
    form_->showMaximized();
    // Lets pending resize events reach the form before the places are compared.
    QCoreApplication::processEvents();
    for (const auto& [control, place] : designed)
        QCOMPARE(control->geometry(), place);
}

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    SourceCodeWindowTest test;
    // The result is 0 when every test passed, so the exit code of the program tells the test
    // runner the outcome.
    return QTest::qExec(&test, argc, argv);
}

#include "test_unit4.moc"
