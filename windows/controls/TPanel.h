#pragma once

#include <QFrame>

// A panel framed by an outer and an optional inner bevel, each one pixel wide: the outer
// one raised, the inner one lowered.
class TPanel : public QFrame {
    Q_OBJECT
public:
    enum class Inner { None, Lowered };
    explicit TPanel(Inner inner, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Inner inner_;
};
