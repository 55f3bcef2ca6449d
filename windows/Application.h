#pragma once

#include <QApplication>
#include <QString>
#include <functional>
#include <string_view>

// The application object: it carries the program's title and is the one place where a
// failure is reported. A quorvex::Failure (or any other exception) that escapes an event
// handler ends that event only; the user sees its text in a message box.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    QString Title() const;

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows a failure's text, with the full-stop rule applied, under the application title.
    void ShowException(std::string_view text);

    // How a failure reaches the user: by default a modal error box with one OK button.
    // Tests put a recorder here instead.
    using FailureDisplay = std::function<void(const QString& caption, const QString& text)>;
    static FailureDisplay ShowFailure;
    static void ShowErrorBox(const QString& caption, const QString& text);
};

extern TApplication* Application;
