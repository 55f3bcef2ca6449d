#include "TComboBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Whether a key types text, as opposed to editing (Backspace, Delete) or commanding (Ctrl+A).
bool TypesText(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint();
}

}  // namespace

TComboBox::TComboBox(const QStringList& items, const QString& text, QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Without a completer the combo box matches typed text to its entries case-sensitively,
    // so "False" is not snapped to "false" when the field loses the focus.
    setCompleter(nullptr);
    addItems(items);
    setCurrentIndex(-1);
    setEditText(text);

    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TComboBox::Complete);
}

void TComboBox::keyPressEvent(QKeyEvent* event)
{
    completing_ = TypesText(*event);
    QComboBox::keyPressEvent(event);
    completing_ = false;
}

void TComboBox::inputMethodEvent(QInputMethodEvent* event)
{
    completing_ = !event->commitString().isEmpty();
    QComboBox::inputMethodEvent(event);
    completing_ = false;
}

bool TComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::KeyPress)
            completing_ = TypesText(*static_cast<QKeyEvent*>(event));
        else if (event->type() == QEvent::InputMethod)
            completing_ = !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty();
    }
    return QComboBox::eventFilter(watched, event);
}

void TComboBox::Complete(const QString& typed)
{
    QLineEdit* edit = lineEdit();
    if (!completing_ || typed.isEmpty() || edit->cursorPosition() != typed.size())
        return;
    completing_ = false;
    for (int i = 0; i < count(); ++i) {
        const QString entry = itemText(i);
        if (entry.size() > typed.size() && entry.startsWith(typed, Qt::CaseInsensitive)) {
            edit->setText(typed + entry.mid(typed.size()));
            edit->setSelection(typed.size(), entry.size() - typed.size());
            return;
        }
    }
}
