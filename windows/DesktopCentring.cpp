#include "DesktopCentring.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

DesktopCentring::DesktopCentring(QWidget& window)
    : QObject(&window)
    , window_(window)
{
    awaitFrame_.setInterval(10);
    connect(&awaitFrame_, &QTimer::timeout, this, &DesktopCentring::AwaitFrame);
}

void DesktopCentring::WindowShown()
{
    if (shown_)
        return;
    shown_ = true;
    Centre();
    awaitFrame_.start();
}

// Centres the frame, the client area and the window manager's border and caption, on the
// desktop, as far as the frame is known yet.
void DesktopCentring::Centre()
{
    const QScreen* screen = window_.screen();
    if (!screen)
        return;
    QWindow* handle = window_.windowHandle();
    const QMargins margins = FrameMargins();
    centredFor_ = margins;
    QRect frame = QRect(QPoint(), window_.size()).marginsAdded(margins);
    frame.moveCenter(screen->availableGeometry().center());
    // Placed by its client area, which means the same to every window manager; a frame
    // position is read differently before and after the frame is known.
    const QPoint client = frame.topLeft() + QPoint(margins.left(), margins.top());
    if (handle)
        handle->setPosition(client);
    else
        window_.move(client);
}

// The frame's margins as far as they are known: none where there is no frame yet, or where
// what the platform reads cannot be a frame. The platform window knows the frame as soon as
// the window manager has set it; the widget's own frame geometry may still hold what it read
// before.
QMargins DesktopCentring::FrameMargins() const
{
    const QWindow* handle = window_.windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    const bool possible = margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
    return possible ? margins : QMargins();
}

void DesktopCentring::AwaitFrame()
{
    if (++framePolls_ >= kFramePolls)
        awaitFrame_.stop();
    const QMargins margins = FrameMargins();
    if (!margins.isNull() && margins != centredFor_)
        Centre();
}
