#pragma once

#include <QComboBox>
#include <QStringList>

class QAbstractItemView;

// A choice whose text stays the user's: an editable QComboBox with no insertion and no
// completer, so that neither Enter nor leaving the field changes what was typed. Typing
// completes inline from the entries, ignoring case while the typed characters keep theirs;
// Up and Down (and the wheel while the field has the focus) step from the entry the text is;
// Alt+Up opens the list as Alt+Down and F4 do. The list's view is built when it first opens.
class ChoiceBox : public QComboBox {
    Q_OBJECT
public:
    ChoiceBox(const QStringList& entries, const QString& text, QWidget* parent = nullptr);

    // The entry the text is, or -1.
    int TextEntry() const;

    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Complete(const QString& typed);
    void Step(int delta);

    bool completing_ = false;  // the event being handled types characters at the end of the text
    QAbstractItemView* list_ = nullptr;  // the list's view, once it has been opened
};
