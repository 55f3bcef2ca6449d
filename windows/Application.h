#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <functional>
#include <string_view>

// Where a failure is reported: handlers are connected through Reported(), so that a
// quorvex::Failure (or any other exception) ends that click only and the user reads its
// text, under the program's title, over the window whose action failed; nothing is thrown
// through Qt's event and signal code, which Qt does not allow.
class FailureReporter {
public:
    // How the text reaches the user: by default a modal error box with one OK button, standing
    // over the owner window (none: over no window in particular).
    using Display = std::function<void(QWidget* owner, const QString& caption, const QString& text)>;
    static void ShowErrorBox(QWidget* owner, const QString& caption, const QString& text);

    explicit FailureReporter(Display display = &FailureReporter::ShowErrorBox);

    // Shows a failure's text, with the full-stop rule applied, under the application title.
    void ShowException(QWidget* owner, std::string_view text) const;

    // Runs a handler of the owner window to its end: a failure it raises is reported over
    // that window, not passed on.
    void RunReported(QWidget* owner, const std::function<void()>& handler) const;

private:
    Display display_;
};

// The application object: it carries the program's title and the reporter its windows are
// given.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv, FailureReporter::Display display = &FailureReporter::ShowErrorBox);

    const FailureReporter& Failures() const { return failures_; }

private:
    FailureReporter failures_;
};

// A handler of the owner window as it is connected: the click runs it through the reporter.
template <class Handler>
auto Reported(const FailureReporter& reporter, QWidget* owner, Handler handler)
{
    return [&reporter, owner, handler = std::move(handler)] { reporter.RunReported(owner, handler); };
}

template <class Form>
auto Reported(const FailureReporter& reporter, Form* form, void (Form::*handler)())
{
    return Reported(reporter, form, [form, handler] { (form->*handler)(); });
}
