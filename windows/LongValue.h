#pragma once

#include <QObject>

class QLineEdit;
class QWidget;

// Spares the fields of a window that hold very long values the paints they do not need. Qt's
// line edit measures its whole text every time it paints: with megabytes in the field each
// paint takes half a second and allocates and frees hundreds of megabytes. The blinking cursor
// paints it twice a second, and the field paints again when its window turns inactive, so an
// idle window kept a core busy and Generate Code waited seconds. While a value is that long,
// the cursor stays steady when its field has the focus (Qt's own setting, a cursor flash time
// of 0, as desktops offer it) and the window looks the same inactive as active; both come back
// when the value is short again or the focus leaves. One object per window, its child, made
// before the fields so that it goes before them.
class LongValuePaints : public QObject {
public:
    explicit LongValuePaints(QWidget& window);
    ~LongValuePaints() override;

    // Follows the field's value and focus. FOCUS_HOLDER is the control that takes the focus
    // for the field: the field itself, or its editable combo box.
    void Watch(QLineEdit& field, QWidget& focusHolder);

    // Stops or restarts the blinking for the field.
    void Steady(const QLineEdit* field, bool wanted);
    // Keeps the window's look when it turns inactive while any of its fields holds a long value.
    void KeepLookWhenInactive(bool keep);

private:
    QWidget& window_;
    const QLineEdit* steadied_ = nullptr;  // the field whose long value stops the blinking
    int flashTime_ = 0;                    // the flash time to give back
    bool blinkingStopped_ = false;         // until the flash time is given back
    int longFields_ = 0;
};

// The length from which a value counts as very long: measuring it takes longer than a frame.
inline constexpr int kLongValueLength = 100000;
