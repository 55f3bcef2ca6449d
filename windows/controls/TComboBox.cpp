#include "TComboBox.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <utility>

#include "ArrowButton.h"

namespace {

// Whether a key types text, as opposed to editing (Backspace, Delete) or commanding (Ctrl+A).
bool TypesText(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint();
}

// Keys that open the list from the field and close it again from the list.
bool TogglesList(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_F4)
        return modifiers == Qt::NoModifier;
    return (key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) && modifiers == Qt::AltModifier;
}

// The drop-down list, a popup window of the entries. Return, Enter or a click chooses the
// marked entry; Escape, F4, Alt+Up, Alt+Down and a press outside close it with the text as
// it was, and Tab closes it on the way to the next control.
class DropDownList final : public QListWidget {
public:
    DropDownList(const QStringList& entries, std::function<void(int)> choose, QWidget* field)
        : QListWidget(field)
        , choose_(std::move(choose))
    {
        setWindowFlags(Qt::Popup);
        // A click on the arrow that closes the list must not open it again.
        setAttribute(Qt::WA_NoMouseReplay);
        setFont(field->font());
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setUniformItemSizes(true);
        setMouseTracking(true);  // the entry under the pointer is marked
        addItems(entries);
        connect(this, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) { setCurrentItem(item); });
    }

protected:
    // A press outside closes the list, as it closes any popup; a scroll area would ignore it.
    // (Presses inside reach the view through its viewport, not here.)
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress &&
            !rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            close();
            return true;
        }
        return QListWidget::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            Choose(currentRow());
            return;
        }
        if (event->key() == Qt::Key_Escape || TogglesList(*event)) {
            close();
            return;
        }
        QListWidget::keyPressEvent(event);
    }

    // A release on an entry chooses it, whether the press was there too (a click) or on the
    // field's arrow, the pointer dragged down into the list.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();  // the view's events come from its viewport
        if (event->button() == Qt::LeftButton && viewport()->rect().contains(at)) {
            if (QListWidgetItem* entry = itemAt(at)) {
                Choose(row(entry));
                return;
            }
        }
        QListWidget::mouseReleaseEvent(event);
    }

    // Tab and Shift+Tab leave the list and go on from the field, as from a closed list.
    bool focusNextPrevChild(bool next) override
    {
        QWidget* field = parentWidget();
        close();
        QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, next ? Qt::NoModifier : Qt::ShiftModifier);
        QCoreApplication::sendEvent(field, &tab);
        return true;
    }

    void hideEvent(QHideEvent* event) override
    {
        QListWidget::hideEvent(event);
        setCurrentRow(-1);  // each opening marks the text's entry afresh
        QWidget* field = parentWidget();
        field->update();  // the arrow button comes up again
        // The keyboard is back in the field, which never lost Qt's focus to the popup; screen
        // readers are told, or they stay on the closed list's entry.
        if (field->hasFocus()) {
            QAccessibleEvent back(field, QAccessible::Focus);
            QAccessible::updateAccessibility(&back);
        }
    }

private:
    // The text changes first, so that the field is announced with the entry chosen.
    void Choose(int index)
    {
        if (index >= 0)
            choose_(index);
        close();
    }

    std::function<void(int)> choose_;
};

}  // namespace

TComboBox::TComboBox(const QStringList& items, const QString& text, QWidget* parent)
    : QLineEdit(text, parent)
    , items_(items)
{
    setTextMargins(0, 0, kButtonWidth, 0);
    setMouseTracking(true);  // for the arrow cursor over the button
    connect(this, &QLineEdit::textEdited, this, &TComboBox::Complete);
}

int TComboBox::CurrentIndex() const { return int(items_.indexOf(text())); }

QRect TComboBox::ArrowRect() const { return {width() - kButtonWidth - 2, 2, kButtonWidth, height() - 4}; }

QWidget* TComboBox::List() const { return list_; }

void TComboBox::ShowList()
{
    if (!list_)
        list_ = new DropDownList(items_, [this](int index) { Choose(index); }, this);
    list_->ensurePolished();

    // As wide as the field at least, as high as all entries.
    const int frame = list_->frameWidth();
    const QSize size(std::max(width(), list_->sizeHintForColumn(0) + 2 * frame),
                     list_->sizeHintForRow(0) * list_->count() + 2 * frame);
    QRect place(mapToGlobal(QPoint(0, height())), size);
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        if (place.bottom() > available.bottom())
            place.moveBottom(mapToGlobal(QPoint(0, -1)).y());
        const int rightmost = std::max(available.left(), available.right() - size.width() + 1);
        place.moveLeft(std::clamp(place.left(), available.left(), rightmost));
    }
    list_->setGeometry(place);
    list_->show();
    // Marked once the list has the keyboard, so that screen readers hear the entry; with no
    // entry to mark they hear the list.
    list_->setCurrentRow(CurrentIndex());
    if (list_->currentRow() < 0) {
        QAccessibleEvent opened(list_, QAccessible::Focus);
        QAccessible::updateAccessibility(&opened);
    }
    update();
}

void TComboBox::Choose(int index)
{
    setText(items_[index]);
    selectAll();
    // Screen readers announce the entry chosen, as for any combo box, rather than the caret's
    // last step through the new text.
    QAccessibleValueChangeEvent chosen(this, text());
    QAccessible::updateAccessibility(&chosen);
}

void TComboBox::keyPressEvent(QKeyEvent* event)
{
    if (TogglesList(*event)) {
        ShowList();
        return;
    }
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::NoModifier) {
        Step(event->key() == Qt::Key_Down ? 1 : -1);
        return;
    }
    completing_ = TypesText(*event);
    QLineEdit::keyPressEvent(event);
    completing_ = false;
}

// A step from text that is no entry goes down to the first one, or nowhere.
void TComboBox::Step(int delta)
{
    const int next = CurrentIndex() + delta;
    if (next >= 0 && next < items_.size())
        Choose(next);
}

// Only a field with the focus takes the wheel, so that scrolling past it changes nothing.
void TComboBox::wheelEvent(QWheelEvent* event)
{
    const int notches = event->angleDelta().y();
    if (!hasFocus() || notches == 0) {
        event->ignore();
        return;
    }
    Step(notches > 0 ? -1 : 1);
    event->accept();
}

void TComboBox::inputMethodEvent(QInputMethodEvent* event)
{
    completing_ = !event->commitString().isEmpty();
    QLineEdit::inputMethodEvent(event);
    completing_ = false;
}

void TComboBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && ArrowRect().contains(event->position().toPoint())) {
        setFocus(Qt::MouseFocusReason);
        ShowList();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TComboBox::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        setCursor(ArrowRect().contains(event->position().toPoint()) ? Qt::ArrowCursor : Qt::IBeamCursor);
    QLineEdit::mouseMoveEvent(event);
}

void TComboBox::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);

    QPainter painter(this);
    DrawArrowButton(painter, *this, ArrowRect(), QStyle::PE_IndicatorArrowDown, list_ && list_->isVisible());
}

void TComboBox::Complete(const QString& typed)
{
    if (!completing_ || typed.isEmpty() || cursorPosition() != typed.size())
        return;
    completing_ = false;
    for (const QString& entry : items_) {
        if (entry.size() > typed.size() && entry.startsWith(typed, Qt::CaseInsensitive)) {
            setText(typed + entry.mid(typed.size()));
            setSelection(int(typed.size()), int(entry.size() - typed.size()));
            return;
        }
    }
}
