// The floor for the start-up benchmark: a Qt Widgets program that shows one empty window.
// With --text the window holds one line of text instead, which adds the font system's
// start (fontconfig, FreeType) that every window with text pays once.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(362, 154);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* label = new QLabel(QStringLiteral("Quorvex"), &window);
        label->move(16, 16);
        label->adjustSize();
    }
    window.show();
    return application.exec();
}
