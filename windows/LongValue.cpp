#include "LongValue.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTimer>

namespace {

bool IsLong(const QLineEdit& field) { return field.text().size() >= kLongValueLength; }

// Follows one field's value and focus. Its focus events reach it before the control's own
// focus handling, which starts or stops the blinking. It ends with its field, or with the
// window's LongValuePaints, whichever goes first.
class LongValueWatch : public QObject {
public:
    LongValueWatch(LongValuePaints& paints, QLineEdit& field, QWidget& focusHolder)
        : QObject(&paints)
        , paints_(paints)
        , field_(field)
        , focusHolder_(focusHolder)
    {
        focusHolder.installEventFilter(this);
        connect(&field, &QLineEdit::textChanged, this, &LongValueWatch::Update);
        connect(&field, &QObject::destroyed, this, [this] {
            paints_.Steady(&field_, false);
            if (lookKept_)
                paints_.KeepLookWhenInactive(false);
            delete this;
        });
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            Update();
        return false;
    }

private:
    void Update()
    {
        const bool isLong = IsLong(field_);
        paints_.Steady(&field_, isLong && focusHolder_.hasFocus());
        if (isLong != lookKept_)
            paints_.KeepLookWhenInactive(lookKept_ = isLong);
    }

    LongValuePaints& paints_;
    QLineEdit& field_;
    const QWidget& focusHolder_;
    bool lookKept_ = false;
};

}  // namespace

LongValuePaints::LongValuePaints(QWidget& window)
    : QObject(&window)
    , window_(window)
{
}

LongValuePaints::~LongValuePaints()
{
    // A window closed while its field's cursor was steady, or before it blinked again.
    if (blinkingStopped_)
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
}

void LongValuePaints::Watch(QLineEdit& field, QWidget& focusHolder) { new LongValueWatch(*this, field, focusHolder); }

void LongValuePaints::Steady(const QLineEdit* field, bool wanted)
{
    QStyleHints* hints = QGuiApplication::styleHints();
    if (wanted && steadied_ != field) {
        if (!blinkingStopped_)
            flashTime_ = hints->cursorFlashTime();
        blinkingStopped_ = true;
        steadied_ = field;
        hints->setCursorFlashTime(0);
    } else if (!wanted && steadied_ == field) {
        steadied_ = nullptr;
        // Once the field has handled its focus change: a field that still blinks paints again
        // when the flash time changes.
        QTimer::singleShot(0, this, [this, hints] {
            if (!steadied_ && blinkingStopped_) {
                hints->setCursorFlashTime(flashTime_);
                blinkingStopped_ = false;
            }
        });
    }
}

// A window that turns inactive repaints itself, its fields included, when its inactive colours
// differ from its active ones. While any of its fields holds a long value it keeps its look
// instead; then it inherits its colours again.
void LongValuePaints::KeepLookWhenInactive(bool keep)
{
    longFields_ += keep ? 1 : -1;
    if (!keep && longFields_ == 0) {
        window_.setPalette(QPalette());
    } else if (keep && longFields_ == 1) {
        QPalette colours = window_.palette();
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = QPalette::ColorRole(role);
            colours.setBrush(QPalette::Inactive, r, colours.brush(QPalette::Active, r));
        }
        window_.setPalette(colours);
    }
}
