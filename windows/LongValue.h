#pragma once

class QLineEdit;
class QWidget;

// Spares a field that holds a very long value the paints it does not need. Qt's line edit
// measures its whole text every time it paints: with megabytes in the field each paint takes
// half a second and allocates and frees hundreds of megabytes. The blinking cursor paints it
// twice a second, and the field paints again when its window turns inactive, so an idle window
// kept a core busy and Generate Code waited seconds. While the value is that long, the cursor
// stays steady when the field has the focus (Qt's own setting, a cursor flash time of 0, as
// desktops offer it) and the field's window looks the same inactive as active; both come back
// when the value is short again or the focus leaves. FOCUS_HOLDER is the
// control that takes the focus for the field: the field itself, or its editable combo box.
void SpareLongValuePaints(QLineEdit& field, QWidget& focusHolder);

// The length from which a value counts as very long: measuring it takes longer than a frame.
inline constexpr int kLongValueLength = 100000;
