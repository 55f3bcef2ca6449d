#include "FileDialogPlace.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

void PlaceFileDialog(QFileDialog& dialog)
{
    // On Wayland the platform theme's dialog (GTK's, under GNOME) is a window of another
    // connection to the compositor: it cannot be made this window's child, so it would
    // neither stay above it nor block it, and it would carry GTK's application id. Qt's own
    // dialog is a real child there.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The title Qt's own dialog shows by default, in the user's language once Qt's
    // translations are installed; GTK's would otherwise stay blank.
    dialog.setWindowTitle(QFileDialog::tr("Save As"));
    // Qt's own dialog opens at its preferred size, which a small screen may not hold.
    const QWidget* owner = dialog.parentWidget();
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        dialog.resize(dialog.sizeHint().boundedTo(screen->availableSize()));
}
