#include "Application.h"

#include <QMessageBox>
#include <exception>
#include <utility>

#include "Failure.h"

namespace {
constexpr auto kTitle = "Quorvex";
}  // namespace

FailureReporter::FailureReporter(Display display)
    : display_(std::move(display))
{
}

void FailureReporter::RunReported(const std::function<void()>& handler) const
{
    try {
        handler();
    } catch (const std::exception& failure) {
        ShowException(failure.what());
    } catch (...) {
        ShowException("Unexpected failure");
    }
}

void FailureReporter::ShowException(std::string_view text) const
{
    const QString shown = QString::fromStdString(quorvex::ShownText(text));
    try {
        display_(QCoreApplication::applicationName(), shown);
    } catch (...) {
        // Reporting must not fail in turn; there is nowhere left to report to.
    }
}

void FailureReporter::ShowErrorBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    // A message may name a file to open by hand: its text can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

TApplication::TApplication(int& argc, char** argv, FailureReporter::Display display)
    : QApplication(argc, argv)
    , failures_(std::move(display))
{
    // Only the name: a display name would be appended to every window caption on Linux.
    setApplicationName(QString::fromLatin1(kTitle));
}

QString TApplication::Title() const
{
    return applicationName();
}
