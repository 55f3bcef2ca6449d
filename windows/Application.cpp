#include "Application.h"

#include <QMessageBox>
#include <exception>
#include <string>

#include "Failure.h"

TApplication* Application = nullptr;

TApplication::FailureDisplay TApplication::ShowFailure = &TApplication::ShowErrorBox;

namespace {
constexpr auto kTitle = "Quorvex";
}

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

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // Qt's own code must never be unwound past this point.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        ShowException(failure.what());
    } catch (...) {
        ShowException("Unexpected failure");
    }
    return true;  // the event has been dealt with: it ended in a report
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
    box.exec();
}
