#include "TSpinEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <algorithm>

#include "ArrowButton.h"
#include "Fields.h"

namespace {
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 100;
}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setTextMargins(0, 0, kButtonWidth, 0);
    setMouseTracking(true);  // for the arrow cursor over the buttons
    repeat_.setSingleShot(false);
    connect(&repeat_, &QTimer::timeout, this, &TSpinEdit::RepeatStep);
}

std::int32_t TSpinEdit::Value() const { return quorvex::ReadSpinValue(text().toUtf8().toStdString()); }

void TSpinEdit::SetValue(std::int32_t value)
{
    setText(QString::number(value));
    // Screen readers announce the new number rather than just "text changed".
    QAccessibleValueChangeEvent changed(this, value);
    QAccessible::updateAccessibility(&changed);
}

void TSpinEdit::Step(int delta)
{
    // Wraps like the 32-bit integer it is, rather than overflowing.
    SetValue(static_cast<std::int32_t>(static_cast<std::uint32_t>(Value()) + static_cast<std::uint32_t>(delta)));
}

QRect TSpinEdit::UpArrowRect() const
{
    const QRect strip(width() - kButtonWidth - 2, 2, kButtonWidth, height() - 4);
    return {strip.left(), strip.top(), strip.width(), strip.height() / 2};
}

QRect TSpinEdit::DownArrowRect() const
{
    const QRect up = UpArrowRect();
    return {up.left(), up.bottom() + 1, up.width(), height() - 4 - up.height()};
}

int TSpinEdit::ArrowAt(const QPoint& pos) const
{
    if (UpArrowRect().contains(pos))
        return 1;
    if (DownArrowRect().contains(pos))
        return -1;
    return 0;
}

bool TSpinEdit::AcceptsCharacter(char32_t c)
{
    if (c == U'\r' || c == U'\n')
        return false;
    if (c < 32 || c == 127)
        return true;  // editing keys such as Backspace, Delete, Ctrl+V and Ctrl+A
    if ((c >= U'0' && c <= U'9') || c == U'+' || c == U'-')
        return true;
    return QLocale().decimalPoint() == QString::fromUcs4(&c, 1);
}

bool TSpinEdit::AcceptsText(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(), [](uint c) { return AcceptsCharacter(char32_t(c)); });
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        Step(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    // Ctrl combinations are editing commands (Ctrl+V pastes, unfiltered), not typing.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!command && !AcceptsText(event->text())) {
        QApplication::beep();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Composed characters (a dead key and a letter) and text from input methods arrive here,
// not as key presses; what they commit is typing like any other.
void TSpinEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (AcceptsText(event->commitString())) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QApplication::beep();
    // Keep the composition shown while it lasts, but commit nothing.
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&kept);
}

void TSpinEdit::mousePressEvent(QMouseEvent* event)
{
    const int arrow = event->button() == Qt::LeftButton ? ArrowAt(event->position().toPoint()) : 0;
    if (arrow == 0) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    pressedArrow_ = arrow;
    pointerOnArrow_ = true;
    repeat_.start(kFirstRepeatMs);
    update();
}

void TSpinEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click on an arrow is one more press.
    if (event->button() == Qt::LeftButton && ArrowAt(event->position().toPoint()) != 0)
        mousePressEvent(event);
    else
        QLineEdit::mouseDoubleClickEvent(event);
}

void TSpinEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (pressedArrow_ == 0) {
        if (event->buttons() == Qt::NoButton)
            setCursor(ArrowAt(event->position().toPoint()) != 0 ? Qt::ArrowCursor : Qt::IBeamCursor);
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    const bool on = ArrowAt(event->position().toPoint()) == pressedArrow_;
    if (on != pointerOnArrow_) {
        pointerOnArrow_ = on;
        update();
    }
}

void TSpinEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (pressedArrow_ == 0 || event->button() != Qt::LeftButton) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    repeat_.stop();
    const int arrow = pressedArrow_;
    pressedArrow_ = 0;
    update();
    if (ArrowAt(event->position().toPoint()) == arrow)
        Step(arrow);
}

void TSpinEdit::RepeatStep()
{
    repeat_.setInterval(kRepeatMs);
    if (pointerOnArrow_)
        Step(pressedArrow_);
}

void TSpinEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    update();
}

void TSpinEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);

    QPainter painter(this);
    for (const int arrow : {1, -1})
        DrawArrowButton(painter, *this, arrow > 0 ? UpArrowRect() : DownArrowRect(),
                        arrow > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                        pressedArrow_ == arrow && pointerOnArrow_);
}
