#pragma once

#include <QPushButton>

// The program's command button. Unlike a plain QPushButton outside a dialog it also answers
// Enter: Space, Return or keypad Enter pressed while it has the focus clicks it on the key's
// release. It is never a default button and its caption is shown as written, "&" included.
class TxpButton : public QPushButton {
    Q_OBJECT
public:
    explicit TxpButton(const QString& caption, QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    QString Caption() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
