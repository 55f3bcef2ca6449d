#pragma once

#include <QLabel>

// A label that runs a handler when clicked: the press and the release of the left button
// both on its text. It is exactly as large as its text and looks like any other label.
class TMenuLabel : public QLabel {
    Q_OBJECT
public:
    TMenuLabel(const QString& caption, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};
