#pragma once

#include <QLineEdit>
#include <QStringList>

class QListWidget;

// An editable drop-down list: a line field whose text is the user's, with an arrow button at
// its right edge. Typing completes inline from the list, ignoring case while the typed
// characters keep theirs. The arrow, Alt+Down, Alt+Up or F4 opens the list under the field,
// and the entry chosen there becomes the text; Up and Down, and the mouse wheel while the
// field has the focus, step through the entries in the field itself. Leaving the field or
// pressing Enter never changes the text. The list's window is built when it first opens.
class TComboBox : public QLineEdit {
    Q_OBJECT
public:
    TComboBox(const QStringList& items, const QString& text, QWidget* parent = nullptr);

    const QStringList& Items() const { return items_; }
    // The entry the text is, or -1.
    int CurrentIndex() const;

    // The arrow button, for tests and layout.
    QRect ArrowRect() const;
    // Opens the list under the field (above it where the screen ends), the entry the text is
    // marked; it closes on a choice, Escape or a click elsewhere.
    void ShowList();
    // The list's window, once it has been opened; null before.
    QWidget* List() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Complete(const QString& typed);
    void Choose(int index);
    void Step(int delta);

    static constexpr int kButtonWidth = 15;
    QStringList items_;
    QListWidget* list_ = nullptr;  // the drop-down list, once it has been opened
    bool completing_ = false;      // the event being handled types characters at the end of the text
};
