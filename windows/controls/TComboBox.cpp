#include "TComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>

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

bool TComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        completing_ = !key->text().isEmpty() && key->text().front().isPrint();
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
