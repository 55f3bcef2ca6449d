#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class FailureReporter;
class QLabel;

// The splash window: the title picture for two seconds, or until it is clicked, then the
// generator window, which SHOW_NEXT shows. It stays the (hidden) main window until the
// program ends.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(const FailureReporter& failures, std::function<void()> showNext, QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QTimer Timer1;

    void Timer1Timer();
    void Image1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void HandOver();

    const FailureReporter& failures_;
    std::function<void()> showNext_;
};
