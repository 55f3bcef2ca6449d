#include "Application.h"

#include <QMessageBox>
#include <exception>
#include <string>

#include "Failure.h"

TApplication* Application = nullptr;

TApplication::FailureDisplay TApplication::ShowFailure = &TApplication::ShowErrorBox;

namespace {

constexpr auto kTitle = "Quorvex";

void Report(std::string_view text)
{
    if (Application)
        Application->ShowException(text);
    else
        TApplication::ShowFailure(QCoreApplication::applicationName(), QString::fromLocal8Bit(quorvex::ShownText(text)));
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Only the name: a display name would be appended to every window caption on Linux.
    setApplicationName(QString::fromLatin1(kTitle));
    Application = this;
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

QString TApplication::Title() const
{
    return applicationName();
}

void TApplication::RunReported(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& failure) {
        Report(failure.what());
    } catch (...) {
        Report("Unexpected failure");
    }
}

void TApplication::ShowException(std::string_view text)
{
    const QString shown = QString::fromLocal8Bit(quorvex::ShownText(text));
    try {
        ShowFailure(Title(), shown);
    } catch (...) {
        // Reporting must not fail in turn; there is nowhere left to report to.
    }
}

void TApplication::ShowErrorBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    // A message may name a file to open by hand: its text can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}
