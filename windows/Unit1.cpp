#include "Unit1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <utility>

#include "Application.h"
#include "Pictures.h"

namespace {
constexpr QSize kClientSize(362, 154);
constexpr QRect kPictureBox(1, 1, 361, 153);
constexpr int kSplashMs = 2000;
}  // namespace

TForm1::TForm1(const FailureReporter& failures, std::function<void()> showNext, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , failures_(failures)
    , showNext_(std::move(showNext))
{
    setObjectName("Form1");
    setWindowTitle("Quorvex");
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFixedSize(kClientSize);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(kPictureBox);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(quorvex::SplashPicture(devicePixelRatio()));
    Image1->setAccessibleName(quorvex::TitleArtworkText);
    Image1->installEventFilter(this);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), kClientSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    // Runs from creation, not from the first show, as a timer on the form does.
    Timer1.setInterval(kSplashMs);
    connect(&Timer1, &QTimer::timeout, this, Reported(failures_, this, &TForm1::Timer1Timer));
    Timer1.start();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        Image1->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
        failures_.RunReported(this, [this] { Image1Click(); });
    return QWidget::eventFilter(watched, event);
}

void TForm1::Timer1Timer() { HandOver(); }

void TForm1::Image1Click() { HandOver(); }

void TForm1::NextWindowReady()
{
    nextReady_ = true;
    if (handOverDue_)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (handOverDue_)  // not yet done by a click meanwhile
                    failures_.RunReported(this, [this] { HandOver(); });
            },
            Qt::QueuedConnection);
}

// Whichever of the timer and the click comes first wins: afterwards the timer is off and
// the picture hidden, so the other can no longer happen. One that comes before the next
// window exists (the timer, on a start slower than two seconds) waits for it.
void TForm1::HandOver()
{
    if (!nextReady_) {
        handOverDue_ = true;
        Timer1.stop();
        return;
    }
    handOverDue_ = false;
    showNext_();
    Timer1.stop();
    hide();
}

// Closing the main window while the splash shows (from the taskbar or the window manager)
// ends the program.
void TForm1::closeEvent(QCloseEvent* event)
{
    QCoreApplication::quit();
    event->accept();
}
