// Quorvex: the program's entry. It takes nothing from its command line but --help and
// --version.
#include "Accessibility.h"
#include "Application.h"
#include "CommandLine.h"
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
    InstallAccessibility();  // before any window exists, so no control is described Qt's way
    // Lets desktops match the windows to the installed launcher entry and its icon.
    QGuiApplication::setDesktopFileName("org.example.Quorvex");
    QApplication::setFont(DefaultFormFont());

    // Created in this order; the splash is the main window and the only one shown at first.
    // It is shown and painted before the other two are built, so its picture is on the
    // screen while they are.
    Form1 = new TForm1;
    Form1->show();
    PaintNow(*Form1);
    Form2 = new TForm2;
    Form4 = new TForm4;
    application.setWindowIcon(quorvex::ApplicationIcon());
    // A browser that fails once the Preview click has ended is reported like any failure.
    quorvex::StartBrowser = [](const std::string& path, quorvex::OwnerWindow owner) {
        quorvex::OpenInBrowser(path, owner, [](const std::string& text) { Application->ShowException(text); });
    };

    const int status = application.exec();

    delete Form4;
    delete Form2;
    delete Form1;
    return status;
}
