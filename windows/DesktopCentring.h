#pragma once

#include <QMargins>
#include <QObject>
#include <QTimer>

class QWidget;

// Centres a window on its screen's desktop at its first showing, frame included: the
// window manager's border and caption count as part of the window. Under X11 the frame
// exists only once the window manager has reparented the window, after the show, and while
// it builds the frame the margins Qt reads from it pass through values that are not the
// frame's (from a frame not yet sized: negative, or the whole border on one side). So for
// three seconds after the show the window is centred again each time the margins change to
// a possible frame; without a window manager there is none, and the first centring stands.
// A busy machine's window manager can take more than a second to frame a window.
class DesktopCentring : public QObject {
    Q_OBJECT
public:
    explicit DesktopCentring(QWidget& window);

    // Call from the window's showEvent; does its work at the first showing only.
    void WindowShown();

private:
    void Centre();
    QMargins FrameMargins() const;
    void AwaitFrame();

    QWidget& window_;
    bool shown_ = false;
    QTimer awaitFrame_;
    int framePolls_ = 0;
    static constexpr int kFramePolls = 300;  // every 10 ms: three seconds
    QMargins centredFor_;                    // the frame the window was last centred with
};
