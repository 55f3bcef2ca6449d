#pragma once

#include <QStyle>

class QPainter;
class QRect;
class QWidget;

// The small arrow buttons that line fields draw inside their right edge (the spin field's up
// and down, the combo box's drop-down): a raised or sunken bevel with an arrow on it, in the
// field's style.
void DrawArrowButton(QPainter& painter, const QWidget& field, const QRect& place, QStyle::PrimitiveElement arrow,
                     bool sunken);
