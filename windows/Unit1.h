#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class FailureReporter;
class QLabel;

// The splash window: the title picture for two seconds, or until it is clicked, then the
// generator window, which SHOW_NEXT shows. It stays the (hidden) main window until the
// program ends.
//
// The two seconds run from creation, while the other windows are still being built; SHOW_NEXT
// is called only once NextWindowReady() has said that its window exists. A start slower than
// two seconds keeps the splash up until then.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(const FailureReporter& failures, std::function<void()> showNext, QWidget* parent = nullptr);

    // The window SHOW_NEXT shows has been built: a hand-over already due follows from the
    // event loop.
    void NextWindowReady();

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
    bool nextReady_ = false;
    bool handOverDue_ = false;
};
