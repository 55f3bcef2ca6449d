#pragma once

#include <QApplication>
#include <QString>
#include <functional>
#include <string_view>

// The application object: it carries the program's title and is the one place where a
// failure is reported. Handlers are connected through Reported(), so a quorvex::Failure (or
// any other exception) ends that click only and the user sees its text in a message box;
// nothing is thrown through Qt's event and signal code, which Qt does not allow.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    QString Title() const;

    // Shows a failure's text, with the full-stop rule applied, under the application title.
    void ShowException(std::string_view text);

    // How a failure reaches the user: by default a modal error box with one OK button.
    // Tests put a recorder here instead.
    using FailureDisplay = std::function<void(const QString& caption, const QString& text)>;
    static FailureDisplay ShowFailure;
    static void ShowErrorBox(const QString& caption, const QString& text);

    // Runs a handler to its end: a failure it raises is reported, not passed on.
    static void RunReported(const std::function<void()>& handler);
};

// A handler as it is connected: the click runs it through TApplication::RunReported.
template <class Handler>
auto Reported(Handler handler)
{
    return [handler = std::move(handler)] { TApplication::RunReported(handler); };
}

template <class Form>
auto Reported(Form* form, void (Form::*handler)())
{
    return Reported([form, handler] { (form->*handler)(); });
}

extern TApplication* Application;
