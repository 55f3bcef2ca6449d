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
    // Keys and input-method text reach the combo box, which hands them to its line edit by
    // a direct call; the line edit's own filter sees only what is sent to it directly.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Complete(const QString& typed);
    bool completing_ = false;  // the event being handled types characters at the end of the text
};
