#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cstdint>
#include <limits>

#include "TMenuLabel.h"
#include "TPanel.h"
#include "TSpinEdit.h"

namespace {

// A panel is a group, named by its heading: the first label it holds (the menu panel, which
// holds only menu labels, has no heading and no name).
class PanelAccessible final : public QAccessibleWidget {
public:
    explicit PanelAccessible(TPanel* panel)
        : QAccessibleWidget(panel, QAccessible::Grouping)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        const QList<QLabel*> labels = widget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        for (const QLabel* label : labels)
            if (!qobject_cast<const TMenuLabel*>(label))
                return label->text();
        return {};
    }
};

// A menu label stays a piece of text out of the tab order, as it looks, but can be pressed
// from an assistive tool as with the mouse.
class MenuLabelAccessible final : public QAccessibleWidget {
public:
    explicit MenuLabelAccessible(TMenuLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Label()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& actionName) override
    {
        // Queued: the handler swaps panels, which must not happen while the assistive
        // tool's request is still being answered from this very interface.
        if (actionName == pressAction())
            QMetaObject::invokeMethod(Label(), &TMenuLabel::clicked, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TMenuLabel* Label() const { return static_cast<TMenuLabel*>(widget()); }
};

// A field built on a line edit that plays another role: its text stays readable and
// selectable as in any line edit.
class LineFieldAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    LineFieldAccessible(QLineEdit* field, QAccessible::Role role)
        : QAccessibleWidget(field, role)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Field()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Field()->isReadOnly();
        state.readOnly = Field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // A line edit holds at most one selection.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Field()->hasSelectedText())
            return;
        *startOffset = Field()->selectionStart();
        *endOffset = Field()->selectionEnd();
    }

    int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            Field()->deselect();
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            Field()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return Field()->cursorPosition(); }
    void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return {};
        return Field()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Field()->text().size()); }

    // The fields' values are short words and numbers that never scroll, so a character's
    // place follows from the width of the text before it.
    QRect characterRect(int offset) const override
    {
        const QString text = Field()->text();
        if (offset < 0 || offset >= text.size())
            return {};
        const QStyle* style = Field()->style();
        QStyleOptionFrame frame;
        frame.initFrom(Field());
        frame.lineWidth = Field()->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, Field()) : 0;
        const QRect contents = style->subElementRect(QStyle::SE_LineEditContents, &frame, Field())
                                   .marginsRemoved(Field()->textMargins());
        const QFontMetrics metrics(Field()->font());
        constexpr int kInnerMargin = 2;  // QLineEdit's own space left of the text
        const int left = contents.left() + kInnerMargin + metrics.horizontalAdvance(text.left(offset));
        const int top = contents.top() + (contents.height() - metrics.height()) / 2;
        const QRect box(left, top, metrics.horizontalAdvance(text.at(offset)), metrics.height());
        return {Field()->mapToGlobal(box.topLeft()), box.size()};
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = Field()->mapFromGlobal(point);
        if (!Field()->rect().contains(local))
            return -1;
        return Field()->cursorPositionAt(local);
    }

    void scrollToSubstring(int, int endIndex) override { Field()->setCursorPosition(endIndex); }

    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // No formatting: one run over the whole text.
        *startOffset = 0;
        *endOffset = characterCount();
        if (offset < 0 || offset > *endOffset)
            *startOffset = *endOffset = offset;
        return {};
    }

private:
    QLineEdit* Field() const { return static_cast<QLineEdit*>(widget()); }
};

// The spin field is a spin button: its value is the field's integer reading (invalid text
// reads as 0, as the arrows read it).
class SpinEditAccessible final : public LineFieldAccessible, public QAccessibleValueInterface {
public:
    explicit SpinEditAccessible(TSpinEdit* spin)
        : LineFieldAccessible(spin, QAccessible::SpinBox)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return LineFieldAccessible::interface_cast(type);
    }

    QVariant currentValue() const override { return Spin()->Value(); }
    void setCurrentValue(const QVariant& value) override { Spin()->SetValue(value.toInt()); }
    QVariant maximumValue() const override { return std::numeric_limits<std::int32_t>::max(); }
    QVariant minimumValue() const override { return std::numeric_limits<std::int32_t>::min(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    TSpinEdit* Spin() const { return static_cast<TSpinEdit*>(widget()); }
};

template <typename Control>
bool Is(const QString& className)
{
    return className == QLatin1String(Control::staticMetaObject.className());
}

// Asked for each class of an object, most derived first; anything else gets Qt's own.
QAccessibleInterface* CreateInterface(const QString& className, QObject* object)
{
    if (Is<TPanel>(className))
        return new PanelAccessible(static_cast<TPanel*>(object));
    if (Is<TMenuLabel>(className))
        return new MenuLabelAccessible(static_cast<TMenuLabel*>(object));
    if (Is<TSpinEdit>(className))
        return new SpinEditAccessible(static_cast<TSpinEdit*>(object));
    return nullptr;
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(&CreateInterface); }
