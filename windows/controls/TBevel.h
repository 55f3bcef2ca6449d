#pragma once

#include <QWidget>

// A lowered box frame: a one-pixel 3D edge, dark on the top and left, light on the bottom and
// right. It only draws; clicks go to whatever lies beneath and it never takes the focus.
class TBevel : public QWidget {
    Q_OBJECT
public:
    TBevel(const QRect& geometry, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
