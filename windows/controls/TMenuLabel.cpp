/*
 * Each press records whether it was the left button; the release decides the click.
 */
#include "TMenuLabel.h"

#include <QMouseEvent>

TMenuLabel::TMenuLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent)
{
    // A caption such as "<b>" shows literally.
    setTextFormat(Qt::PlainText);
    setMargin(0);
    setIndent(0);
}

void TMenuLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TMenuLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, once the press is forgotten and QLabel has handled the release.
    if (click)
        emit clicked();
}
