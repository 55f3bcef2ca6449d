#include "ChoiceBox.h"

#include <QAbstractItemView>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace {

// Whether a key types text, as opposed to editing (Backspace, Delete) or commanding (Ctrl+A).
bool TypesText(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint();
}

Qt::KeyboardModifiers Modifiers(const QKeyEvent& key) { return key.modifiers() & ~Qt::KeypadModifier; }

bool IsUpOrDown(const QKeyEvent& key) { return key.key() == Qt::Key_Up || key.key() == Qt::Key_Down; }

}  // namespace

ChoiceBox::ChoiceBox(const QStringList& entries, const QString& text, QWidget* parent)
    : QComboBox(parent)
{
    // A line edit of our own rather than setEditable(true), which builds the list's view at once.
    setLineEdit(new QLineEdit(this));
    // Qt's default completer matches without case and would make leaving the field rewrite
    // "True" as "true"; completion is ours (Complete), and Enter inserts nothing.
    setCompleter(nullptr);  // deletes the one setLineEdit made
    setInsertPolicy(QComboBox::NoInsert);
    addItems(entries);
    setEditText(text);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ChoiceBox::Complete);
    // An entry chosen from the list stands selected, ready to be typed over.
    connect(this, &QComboBox::activated, lineEdit(), &QLineEdit::selectAll);
}

int ChoiceBox::TextEntry() const { return findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive); }

void ChoiceBox::showPopup()
{
    // The text's entry is the one marked; text that is no entry leaves the last one chosen marked.
    if (const int entry = TextEntry(); entry >= 0 && entry != currentIndex())
        setCurrentIndex(entry);
    QComboBox::showPopup();
    if (!list_) {
        list_ = view();
        list_->installEventFilter(this);
    }
}

void ChoiceBox::hidePopup()
{
    QComboBox::hidePopup();
    // Qt's closed list would go on calling its last entry focused to screen readers that ask.
    // Queued: the entry chosen is read from the list once it is closed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (list_ && !list_->isVisible())
                list_->selectionModel()->clearCurrentIndex();
        },
        Qt::QueuedConnection);
}

// The wheel over the text, and keys in the open list that Qt's list would take as moves:
// Alt+Up closes it as Alt+Down does, and Tab and Shift+Tab close it on the way to the next
// control, as from the field.
bool ChoiceBox::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over the text reaches the line edit first, which would keep it.
    if (watched == lineEdit() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return event->isAccepted();
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up && Modifiers(*key) == Qt::AltModifier) {
            hidePopup();
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            hidePopup();
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void ChoiceBox::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = Modifiers(*event);
    if (IsUpOrDown(*event) && modifiers == Qt::AltModifier) {
        showPopup();
        return;
    }
    // Qt steps from the entry last chosen; the text may since have been typed over.
    const bool page = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if ((IsUpOrDown(*event) || page) && modifiers == Qt::NoModifier) {
        Step(event->key() == Qt::Key_Down || event->key() == Qt::Key_PageDown ? 1 : -1);
        return;
    }
    completing_ = TypesText(*event);
    QComboBox::keyPressEvent(event);
    completing_ = false;
}

void ChoiceBox::inputMethodEvent(QInputMethodEvent* event)
{
    completing_ = !event->commitString().isEmpty();
    QComboBox::inputMethodEvent(event);
    completing_ = false;
}

// Only a field with the focus takes the wheel, so that scrolling past it changes nothing.
// (Qt's own wheel handling would also build the list's view.)
void ChoiceBox::wheelEvent(QWheelEvent* event)
{
    const int notches = event->angleDelta().y();
    if (!hasFocus() || notches == 0) {
        event->ignore();
        return;
    }
    Step(notches > 0 ? -1 : 1);
    event->accept();
}

// A step from text that is no entry goes down to the first one, or nowhere.
void ChoiceBox::Step(int delta)
{
    const int next = TextEntry() + delta;
    if (next < 0 || next >= count())
        return;
    setCurrentIndex(next);
    setEditText(itemText(next));  // the index may already be this one, the text typed over
    lineEdit()->selectAll();
}

void ChoiceBox::Complete(const QString& typed)
{
    if (!completing_ || typed.isEmpty() || lineEdit()->cursorPosition() != typed.size())
        return;
    completing_ = false;
    for (int i = 0; i < count(); ++i) {
        const QString entry = itemText(i);
        if (entry.size() > typed.size() && entry.startsWith(typed, Qt::CaseInsensitive)) {
            lineEdit()->setText(typed + entry.mid(typed.size()));
            lineEdit()->setSelection(int(typed.size()), int(entry.size() - typed.size()));
            return;
        }
    }
}
