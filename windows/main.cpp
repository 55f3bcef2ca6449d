// Quorvex: the program's entry. It takes nothing from its command line.
#include "Accessibility.h"
#include "Application.h"
#include "Fonts.h"
#include "PaintNow.h"
#include "Pictures.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit4.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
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

    const int status = application.exec();

    delete Form4;
    delete Form2;
    delete Form1;
    return status;
}
