/*
 * Sends typed text to a window as key clicks, and committed text straight to the focus object as
 * an input method event, with no key involved.
 */
#include "WindowInput.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QtTest>

namespace quorvex::test {

void Type(QWindow* window, const QString& text)
{
    for (const uint c : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        Qt::Key key = Qt::Key_unknown;
        // 'a' and 'A' both send Key_A and differ only in their text, since no Shift is passed; '-'
        // sends Key_unknown, so its text alone carries it.
        if (c < 128 && QChar(c).isLetterOrNumber())
            key = Qt::Key(QChar(c).toUpper().unicode());
        else if (c == ' ')
            key = Qt::Key_Space;
        QTest::sendKeyEvent(QTest::Click, window, key, one, {});
    }
}

void Backspace(QWindow* window) { QTest::sendKeyEvent(QTest::Click, window, Qt::Key_Backspace, QStringLiteral("\b"), {}); }

void Delete(QWindow* window) { QTest::sendKeyEvent(QTest::Click, window, Qt::Key_Delete, QStringLiteral("\x7f"), {}); }

void Compose(const QString& committed)
{
    QObject* focus = QGuiApplication::focusObject();
    if (!focus)
        qFatal("no focus object to commit text to");
    QInputMethodEvent event;
    event.setCommitString(committed);
    QCoreApplication::sendEvent(focus, &event);
}

}  // namespace quorvex::test
