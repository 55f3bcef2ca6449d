// Loaded into the program under test (LD_PRELOAD) by bench/startup/run for the big-value
// figures only: lets every line edit take a value of any length, so that a pasted value of
// a megabyte arrives whole whatever limit the fields have. It changes nothing else.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <limits>

namespace {

class LiftMaxLength : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                edit->setMaxLength(std::numeric_limits<int>::max());
        }
        return false;
    }
};

void Install()
{
    QCoreApplication::instance()->installEventFilter(new LiftMaxLength(QCoreApplication::instance()));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
