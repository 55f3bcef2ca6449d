// The floor for Generate Code: a bare Qt Widgets program whose one button fills a hidden
// text window with a text and shows it, laid out like Quorvex's generator and Source Code
// windows so that the same clicks drive both. Each click shows the next of the texts read
// from the files named on the command line, in turn; the text window's Close button hides it.
//
//   bare_generate TEXT_FILE...
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QStringList texts;
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        texts << QString::fromLocal8Bit(file.readAll());
    }
    if (texts.isEmpty())
        return 2;

    // Where Quorvex's Source Code window stands, with its text area and Close button.
    QWidget textWindow;
    textWindow.setWindowTitle(QStringLiteral("Text"));
    textWindow.setAttribute(Qt::WA_QuitOnClose, false);
    textWindow.resize(497, 402);
    textWindow.move(180, 170);
    auto* text = new QPlainTextEdit(&textWindow);
    text->setGeometry(8, 8, 481, 345);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* close = new QPushButton(QStringLiteral("Close"), &textWindow);
    close->setGeometry(352, 368, 81, 25);
    QObject::connect(close, &QPushButton::clicked, &textWindow, &QWidget::hide);

    // Like the generator window: centred, its Generate Code button where Quorvex's first
    // panel has it.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(538, 249);
    auto* generate = new QPushButton(QStringLiteral("Generate Code"), &window);
    generate->setGeometry(168 + 264, 36 + 176, 91, 25);
    qsizetype next = 0;
    QObject::connect(generate, &QPushButton::clicked, [&] {
        text->setPlainText(texts[next++ % texts.size()]);
        textWindow.show();
        textWindow.raise();
        textWindow.activateWindow();
    });
    window.show();
    if (const QScreen* screen = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    return application.exec();
}
