#include "LongValue.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTimer>

namespace {

// The one field whose long value stops the blinking, and the flash time to give back.
struct Steadied {
    const QLineEdit* field = nullptr;
    int flashTime = 0;
};

Steadied& Current()
{
    static Steadied current;
    return current;
}

void Steady(const QLineEdit* field, bool wanted)
{
    Steadied& current = Current();
    QStyleHints* hints = QGuiApplication::styleHints();
    if (wanted && current.field != field) {
        if (!current.field)
            current.flashTime = hints->cursorFlashTime();
        current.field = field;
        hints->setCursorFlashTime(0);
    } else if (!wanted && current.field == field) {
        current.field = nullptr;
        // Once the field has handled its focus change: a field that still blinks paints again
        // when the flash time changes.
        QTimer::singleShot(0, hints, [hints, flashTime = current.flashTime] {
            if (!Current().field)
                hints->setCursorFlashTime(flashTime);
        });
    }
}

bool IsLong(const QLineEdit& field) { return field.text().size() >= kLongValueLength; }

// A window that turns inactive repaints itself, its fields included, when its inactive colours
// differ from its active ones. While any of its fields holds a long value it keeps its look
// instead; then it inherits its colours again.
int longFields = 0;  // in the program's one generator window

void KeepLookWhenInactive(QWidget& window, bool keep)
{
    longFields += keep ? 1 : -1;
    if (!keep && longFields == 0) {
        window.setPalette(QPalette());
    } else if (keep && longFields == 1) {
        QPalette colours = window.palette();
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = QPalette::ColorRole(role);
            colours.setBrush(QPalette::Inactive, r, colours.brush(QPalette::Active, r));
        }
        window.setPalette(colours);
    }
}

// Follows the field's value and focus. Its focus events reach it before the control's own
// focus handling, which starts or stops the blinking.
class LongValueWatch : public QObject {
public:
    LongValueWatch(QLineEdit& field, QWidget& focusHolder)
        : QObject(&focusHolder)
        , field_(field)
        , focusHolder_(focusHolder)
    {
        focusHolder.installEventFilter(this);
        connect(&field, &QLineEdit::textChanged, this, &LongValueWatch::Update);
        connect(&field, &QObject::destroyed, [field = &field] { Steady(field, false); });
    }

    ~LongValueWatch() override { longFields -= lookKept_ ? 1 : 0; }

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
        Steady(&field_, isLong && focusHolder_.hasFocus());
        if (isLong != lookKept_)
            KeepLookWhenInactive(*field_.window(), lookKept_ = isLong);
    }

    QLineEdit& field_;
    const QWidget& focusHolder_;
    bool lookKept_ = false;
};

}  // namespace

void SpareLongValuePaints(QLineEdit& field, QWidget& focusHolder) { new LongValueWatch(field, focusHolder); }
