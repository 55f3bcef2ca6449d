/*
 * Paints in the field's own style, the bevel first so that the arrow lands on top.
 */
#include "ArrowButton.h"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

void DrawArrowButton(QPainter& painter, const QWidget& field, const QRect& place, QStyle::PrimitiveElement arrow,
                     bool sunken)
{
    QStyleOptionButton button;
    button.initFrom(&field);
    button.rect = place;
    button.state = QStyle::State_Enabled | (sunken ? QStyle::State_Sunken : QStyle::State_Raised);
    field.style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, &field);

    QStyleOption glyph;
    glyph.initFrom(&field);
    // Keeps the arrow off the bevel's edge: a place 15 wide and 18 high leaves 9 by 16.
    glyph.rect = place.adjusted(3, 1, -3, -1);
    field.style()->drawPrimitive(arrow, &glyph, &painter, &field);
}
