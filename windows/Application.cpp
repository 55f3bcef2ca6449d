#include "Application.h"

#include <QMessageBox>
#include <exception>
#include <utility>

#include "Failure.h"
#include "QtTranslations.h"

namespace {
constexpr auto kTitle = "Quorvex";
}  // namespace

FailureReporter::FailureReporter(Display display)
    : display_(std::move(display))
{
}

void FailureReporter::RunReported(QWidget* owner, const std::function<void()>& handler) const
{
    try {
        handler();
    } catch (const std::exception& failure) {
        ShowException(owner, failure.what());
    } catch (...) {
        ShowException(owner, "Unexpected failure");
    }
}

void FailureReporter::ShowException(QWidget* owner, std::string_view text) const
{
    const QString shown = QString::fromStdString(quorvex::ShownText(text));
    try {
        display_(owner, QCoreApplication::applicationName(), shown);
    } catch (...) {
        // Reporting must not fail in turn; there is nowhere left to report to.
    }
}

void FailureReporter::ShowErrorBox(QWidget* owner, const QString& caption, const QString& text)
{
    // Over the window whose action failed, where the user is looking; a hidden one would only
    // place the box where nobody looks.
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                    owner && owner->isVisible() ? owner->window() : nullptr);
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
    InstallQtTranslations(*this);
}
