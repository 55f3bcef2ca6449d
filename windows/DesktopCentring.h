#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// Centres a window on its screen's desktop at its first showing, frame included: the
// window manager's border and caption count as part of the window. Under X11 the frame
// exists only once the window manager has reparented the window, after the show; the
// window is centred again as soon as the frame is known, or after three seconds without one
// (no window manager), the first centring then standing. A busy machine's window manager can
// take more than a second to frame a window.
class DesktopCentring : public QObject {
    Q_OBJECT
public:
    explicit DesktopCentring(QWidget& window);

    // Call from the window's showEvent; does its work at the first showing only.
    void WindowShown();

private:
    void Centre();
    bool FrameKnown() const;
    void AwaitFrame();

    QWidget& window_;
    bool shown_ = false;
    QTimer awaitFrame_;
    int framePolls_ = 0;
    static constexpr int kFramePolls = 300;  // every 10 ms: three seconds
};
