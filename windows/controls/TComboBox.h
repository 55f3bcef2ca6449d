#pragma once

#include <QComboBox>

// An editable drop-down list whose text is the user's: typing completes inline from the
// list, ignoring case while the typed characters keep theirs, and neither leaving the field
// nor pressing Enter turns the text into a list entry or the list entry into the text.
class TComboBox : public QComboBox {
    Q_OBJECT
public:
    TComboBox(const QStringList& items, const QString& text, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Complete(const QString& typed);
    bool completing_ = false;  // the last key typed a character at the end of the text
};
