#include "TPanel.h"

#include <QPainter>

namespace {

// A one-pixel 3D edge: light on the top and left, dark on the bottom and right, or the
// other way round for a lowered one.
void DrawEdge(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

TPanel::TPanel(Inner inner, QWidget* parent)
    : QFrame(parent)
    , inner_(inner)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void TPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QPalette& colours = palette();
    const QRect outer = rect();
    DrawEdge(painter, outer, colours.color(QPalette::Light), colours.color(QPalette::Dark));
    if (inner_ == Inner::Lowered)
        DrawEdge(painter, outer.adjusted(1, 1, -1, -1), colours.color(QPalette::Dark), colours.color(QPalette::Light));
}
