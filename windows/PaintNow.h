#pragma once

class QWidget;

// Puts a just-shown window on the screen, painted, before the program goes on building: waits
// until the window system exposes it (a window manager maps it first), which paints it, and
// hands the picture to the display server. Meanwhile only window-system housekeeping is
// handled; user input waits for the event loop. Returns at once for a window never shown,
// and after half a second for one the window system does not expose.
void PaintNow(QWidget& window);
