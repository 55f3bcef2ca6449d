#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// The splash window: the title picture for two seconds, or until it is clicked, then the
// generator window. It stays the (hidden) main window until the program ends.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QTimer Timer1;

    void Timer1Timer();
    void Image1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void HandOver();
};

extern TForm1* Form1;
