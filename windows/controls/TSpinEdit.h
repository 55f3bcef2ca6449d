#pragma once

#include <QLineEdit>
#include <QTimer>

// An integer field with an up and a down arrow at its right edge. Step 1, no bounds: the
// arrows and the Up and Down keys read the text as an integer (invalid text reads as 0),
// add or subtract 1 and write plain decimal back. Typing is limited to what can make a
// number; pasted text is taken as it is, and leaving the field never rewrites it.
class TSpinEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    std::int32_t Value() const;
    // Writes the number as plain decimal, telling screen readers the new value.
    void SetValue(std::int32_t value);
    void Step(int delta);

    // The arrows, for tests and layout: the upper and lower halves of the button strip.
    QRect UpArrowRect() const;
    QRect DownArrowRect() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What typing may enter: digits, signs, the locale's decimal separator, control keys.
    static bool AcceptsCharacter(char32_t c);
    static bool AcceptsText(const QString& text);
    int ArrowAt(const QPoint& pos) const;  // +1 up, -1 down, 0 neither
    void RepeatStep();

    static constexpr int kButtonWidth = 15;
    QTimer repeat_;
    int pressedArrow_ = 0;  // the arrow held down, or 0
    bool pointerOnArrow_ = false;
};
