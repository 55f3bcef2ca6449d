/*
 * Runs a restricted event loop until the window is exposed or the time is up, then flushes the
 * drawing.
 */
#include "PaintNow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

void PaintNow(QWidget& window)
{
    constexpr int kLongestWaitMs = 500;
    const QWindow* handle = window.windowHandle();
    if (!handle || !window.isVisible())
        return;
    QTimer wake;  // waiting for more events must end even when none come
    wake.start(kLongestWaitMs);
    QElapsedTimer waited;
    waited.start();
    // An unrelated event also ends one pass, so both conditions are checked again before waiting
    // on.
    while (!handle->isExposed() && waited.elapsed() < kLongestWaitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    QGuiApplication::sync();
}
