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
    if (!FrameKnown())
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
    // The platform window knows the frame as soon as the window manager has set it; the
    // widget's own frame geometry may still hold what it read before.
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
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

bool DesktopCentring::FrameKnown() const
{
    return window_.windowHandle() && !window_.windowHandle()->frameMargins().isNull();
}

void DesktopCentring::AwaitFrame()
{
    if (FrameKnown() || ++framePolls_ >= kFramePolls) {
        awaitFrame_.stop();
        Centre();
    }
}
