#include "Unit4.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QEventLoop>
#include <QProgressDialog>
#include <QRect>
#include <array>
#include <atomic>
#include <cerrno>
#include <exception>
#include <thread>

#include "Application.h"
#include "FileDialogPlace.h"
#include "Fonts.h"
#include "TBevel.h"
#include "TMemo.h"
#include "TextFile.h"
#include "TxpButton.h"
#include "WriteStop.h"


namespace {

constexpr QPoint kFramePosition{180, 170};
constexpr QSize kClientSize{497, 402};
constexpr int kFontPixels = 11;
// A save that takes longer shows that it waits, with Cancel.
constexpr int kWaitShownAfterMs = 500;

constexpr QRect kBevel1{0, 0, 497, 361};  // around the text area
constexpr QRect kBevel2{56, 366, 385, 35};  // around the buttons
constexpr QRect kMemo1{8, 8, 481, 345};

struct ButtonRow {
    TxpButton* TForm4::*control;
    const char* caption;
    QRect place;
    void (TForm4::*click)();
};

// In tab order.
const std::array<ButtonRow, 4> kButtons{{
    {&TForm4::xpButton1, "Select All", {64, 368, 81, 25}, &TForm4::xpButton1Click},
    {&TForm4::xpButton2, "Copy", {160, 368, 81, 25}, &TForm4::xpButton2Click},
    {&TForm4::xpButton3, "Save to File", {256, 368, 81, 25}, &TForm4::xpButton3Click},
    {&TForm4::xpButton4, "Close", {352, 368, 81, 25}, &TForm4::xpButton4Click},
}};

}  // namespace

TSaveDialog::TSaveDialog(QStringList filters, QString defaultSuffix, Runner run, ReplaceQuestion askToReplace)
    : run_(std::move(run))
    , askToReplace_(std::move(askToReplace))
    , filters_(std::move(filters))
    , defaultSuffix_(std::move(defaultSuffix))
    , filter_(filters_.value(0))
    , startFilter_(filter_)
{
}

// As Qt's own dialog completes a name: a name without a dot in it, that is no folder, gets
// the default suffix.
QString TSaveDialog::WithDefaultSuffix(const QString& fileName) const
{
    const QFileInfo file(fileName);
    if (defaultSuffix_.isEmpty() || file.fileName().contains(u'.') || file.isDir())
        return fileName;
    return fileName + u'.' + defaultSuffix_;
}

bool TSaveDialog::Execute(QWidget* owner)
{
    // The dialog confirms the name it gives back, and asks before that file is replaced; the
    // suffix is added here, after it, so a file of the longer name is asked about here.
    for (;;) {
        const std::optional<SaveChoice> choice = run_(owner, *this);
        if (!choice) {
            startName_ = fileName_;
            startFilter_ = filter_;
            return false;
        }
        const QString fileName = WithDefaultSuffix(choice->fileName);
        const QFileInfo file(fileName);
        if (fileName == choice->fileName || !(file.exists() || file.isSymLink()) || askToReplace_(owner, fileName)) {
            startName_ = fileName_ = fileName;
            startFilter_ = filter_ = choice->filter;
            return true;
        }
        startName_ = fileName;
        startFilter_ = choice->filter;
    }
}

bool TSaveDialog::AskToReplace(QWidget* owner, const QString& fileName)
{
    // Worded as Qt's own save dialog asks.
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(fileName).fileName()),
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<SaveChoice> TSaveDialog::RunFileDialog(QWidget* owner, const TSaveDialog& dialog)
{
    // No starting folder of our own: the system's default shows.
    QFileDialog box(owner);
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    box.setWindowModality(Qt::ApplicationModal);
    PlaceFileDialog(box);
    box.setNameFilters(dialog.Filters());
    box.selectNameFilter(dialog.StartFilter());
    // No default suffix here: the desktop's own dialog (GTK's) would check the name as typed
    // and Qt would add the suffix after it, so a file of the longer name would be replaced
    // without a question. TSaveDialog adds it and asks.
    if (!dialog.StartName().isEmpty())
        box.selectFile(dialog.StartName());
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return std::nullopt;
    return SaveChoice{QDir::toNativeSeparators(box.selectedFiles().constFirst()), box.selectedNameFilter()};
}

TForm4::TForm4(const FailureReporter& failures, TSaveDialog::Runner runSaveDialog,
               TSaveDialog::ReplaceQuestion askToReplace, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , SaveDialog1({QStringLiteral("Html (*.html)"), QStringLiteral("Text (*.txt)")}, QStringLiteral("html"),
                  std::move(runSaveDialog), std::move(askToReplace))
    , failures_(failures)
{
    createWindow();
    createBevels();
    createMemo();
    createButtons();
}

void TForm4::createWindow()
{
    setWindowTitle(QStringLiteral("Source Code"));
    setFont(FormFont(kFontPixels));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    // Closing only hides this window; it must never be what ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(kClientSize);
    move(kFramePosition);
}

void TForm4::createBevels()
{
    Bevel1 = new TBevel(kBevel1, this);
    Bevel2 = new TBevel(kBevel2, this);
}

void TForm4::createMemo()
{
    Memo1 = new TMemo(this);
    Memo1->setGeometry(kMemo1);
    Memo1->setAccessibleName("Source code");
    Memo1->setAccessibleDescription("The snippet to paste into your page, with its installation steps");
}

void TForm4::createButtons()
{
    QWidget* previous = Memo1;
    for (const ButtonRow& row : kButtons) {
        auto* button = new TxpButton(QString::fromLatin1(row.caption), this);
        button->setGeometry(row.place);
        connect(button, &TxpButton::clicked, this, Reported(failures_, this, row.click));
        setTabOrder(previous, button);
        previous = button;
        this->*row.control = button;
    }
}

void TForm4::Show()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm4::xpButton1Click()
{
    Memo1->setFocus();
    Memo1->SelectAll();
}

void TForm4::xpButton2Click()
{
    Memo1->CopyToClipboard();
}

void TForm4::xpButton3Click()
{
    if (SaveDialog1.Execute(this))
        saveToFile(SaveDialog1.FileName());
}

// The text is written beside the window, which stays alive meanwhile: a stream whose reader
// reads slowly or not at all (a FIFO held open) is waited for in a box with Cancel, which
// ends the wait; a regular file's save always finishes. A failure is reported where the click
// is connected; the text stays as it is. A FIFO that nothing reads is refused at once. The
// core's writer takes names in UTF-8 on every system (QFile::encodeName would give Windows'
// ANSI code page, where a name outside it loses characters).
void TForm4::saveToFile(const QString& fileName)
{
    const std::string path = fileName.toStdString();
    const std::string text = Memo1->Lines.HeldText();
    quorvex::WriteStop stop;
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    QEventLoop writing;
    std::thread writer([&] {
        try {
            quorvex::WriteTextFile(path, text, {quorvex::Links::Follow, quorvex::NoReader::Refuse,
                                                quorvex::NewFiles::Unnamed, &stop});
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        QMetaObject::invokeMethod(&writing, &QEventLoop::quit, Qt::QueuedConnection);
    });

    QProgressDialog waiting(QStringLiteral("Saving to %1").arg(QFileInfo(fileName).fileName()),
                            QStringLiteral("Cancel"), 0, 0, this);
    waiting.setWindowTitle(QCoreApplication::applicationName());
    waiting.setWindowModality(Qt::WindowModal);
    waiting.setMinimumDuration(kWaitShownAfterMs);
    waiting.setValue(0);
    connect(&waiting, &QProgressDialog::canceled, [&stop] { stop.EndWaiting(); });
    connect(&waiting, &QDialog::rejected, [&stop] { stop.EndWaiting(); });
    xpButton3->setEnabled(false);
    writing.exec();
    // The loop also ends when the program is told to end: a stream gets no more, a file is
    // finished first.
    if (!finished)
        stop.EndWaiting();
    writer.join();
    xpButton3->setEnabled(true);
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const quorvex::FileFailure& stopped) {
        if (stopped.error != ECANCELED || !stop.WaitingEnded())
            throw;
    }
}

void TForm4::xpButton4Click()
{
    close();
}

// Closing, by the Close button or the close box, only hides the window. The close itself is
// refused: an accepted one would also destroy the native window, and every later Show would
// wait for a new one to be built and mapped.
void TForm4::closeEvent(QCloseEvent* event)
{
    hide();
    event->ignore();
}
