// Quorvex: the program's entry, and the one place that builds the three windows and wires
// them. It takes nothing from its command line but --help and --version.
#include <memory>

#include "Accessibility.h"
#include "Application.h"
#include "CommandLine.h"
#include "EndSignals.h"
#include "Fonts.h"
#include "PaintNow.h"
#include "Pictures.h"
#include "Preview.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit4.h"

int main(int argc, char** argv)
{
    if (const std::optional<int> answered = AnswerCommandLine(argc, argv))
        return *answered;
    DisplayCheck displayCheck;
    TApplication application(argc, argv);
    displayCheck.Opened();
    EndSignals endSignals;
    InstallAccessibility();  // before any window exists, so no control is described Qt's way
    // Lets desktops match the windows to the installed launcher entry and its icon.
    QGuiApplication::setDesktopFileName("org.example.Quorvex");
    QApplication::setFont(DefaultFormFont());

    const FailureReporter& failures = application.Failures();
    // A browser that fails once the Preview click has ended is reported like any failure, over
    // the window that asked for it.
    const quorvex::BrowserOpener openInBrowser = [&failures](const std::string& path, quorvex::OwnerWindow owner) {
        quorvex::OpenInBrowser(path, owner, [&failures, owner](const std::string& text) {
            failures.ShowException(QWidget::find(WId(owner)), text);
        });
    };

    // The splash is the main window and the only one shown at first. It is shown and painted
    // before the other two are built, so its picture is on the screen while they are. Its two
    // seconds may end while it is painted (a slow start); it hands over to the generator
    // window only once told that it exists, from the event loop.
    std::unique_ptr<TForm2> Form2;
    TForm1 Form1(failures, [&Form2] { Form2->show(); });
    Form1.show();
    PaintNow(Form1);
    TForm4 Form4(failures);
    Form2 = std::make_unique<TForm2>(Form4, failures, openInBrowser);
    Form1.NextWindowReady();
    application.setWindowIcon(quorvex::ApplicationIcon());

    const int status = application.exec();
    Form2.reset();  // before the Source Code window it writes into
    return endSignals.Finish(status);
}
