#include "TxpButton.h"

#include <QKeyEvent>

namespace {

bool IsEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Enter is given the button's Space handling (down on press, click on release); QPushButton
// itself would only take it as a dialog's default-button key.
QKeyEvent AsSpace(const QKeyEvent* event)
{
    return QKeyEvent(event->type(), Qt::Key_Space, event->modifiers(), QStringLiteral(" "),
                     event->isAutoRepeat(), ushort(event->count()));
}

}  // namespace

TxpButton::TxpButton(const QString& caption, QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    setDefault(false);
    SetCaption(caption);
}

void TxpButton::SetCaption(const QString& caption)
{
    // Doubling "&" keeps Qt from taking the next letter as a mnemonic.
    QString shown = caption;
    shown.replace(u'&', QStringLiteral("&&"));
    setText(shown);
}

QString TxpButton::Caption() const
{
    QString caption = text();
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return caption;
}

void TxpButton::keyPressEvent(QKeyEvent* event)
{
    if (!IsEnter(event)) {
        QPushButton::keyPressEvent(event);
        return;
    }
    QKeyEvent space = AsSpace(event);
    QAbstractButton::keyPressEvent(&space);
    event->setAccepted(space.isAccepted());
}

void TxpButton::keyReleaseEvent(QKeyEvent* event)
{
    if (!IsEnter(event)) {
        QPushButton::keyReleaseEvent(event);
        return;
    }
    QKeyEvent space = AsSpace(event);
    QAbstractButton::keyReleaseEvent(&space);
    event->setAccepted(space.isAccepted());
}
