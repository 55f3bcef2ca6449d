// Quorvex: the program's entry. It takes nothing from its command line.
#include <QIcon>

#include "Application.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit4.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/pictures/icon-%1.png").arg(size), QSize(size, size));
    application.setWindowIcon(icon);

    // Created in this order; the splash is the main window and the only one shown at first.
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form4 = new TForm4;
    Form1->show();
    const int status = application.exec();

    delete Form4;
    delete Form2;
    delete Form1;
    return status;
}
