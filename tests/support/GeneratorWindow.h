// The generator window as the window tests meet it: made as the program makes it, and driven
// through its own window, as real input arrives.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "Unit2.h"
#include "Unit4.h"

namespace quorvex::test {

// The windows the current GeneratorWindow made, under the program's names, for the helpers
// below and the tests; null when there is none.
inline TForm2* Form2 = nullptr;
inline TForm4* Form4 = nullptr;

// Form4 and Form2, wired as the program wires them except that failures and browser
// requests are recorded here rather than shown; Form2 shown. Both deleted when this goes.
class GeneratorWindow {
public:
    GeneratorWindow();
    ~GeneratorWindow();
    GeneratorWindow(const GeneratorWindow&) = delete;
    GeneratorWindow& operator=(const GeneratorWindow&) = delete;

    struct Launch {
        std::string path;
        std::uintptr_t owner;
    };
    std::vector<Launch> launches;  // the browser requests, in order
    struct Report {
        QWidget* owner;  // the window the box stands over
        QString caption;
        QString text;
    };
    std::vector<Report> reports;  // the failures shown

private:
    FailureReporter failures_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm2> form2_;
};

// A control of Form2 by its name; the test ends when there is none.
template <typename T = QWidget>
T* Named(const QString& name)
{
    T* widget = Form2->findChild<T*>(name);
    if (!widget)
        qFatal("no control named %s", qPrintable(name));
    return widget;
}

// The panels shown, numbered from 1.
std::vector<int> VisiblePanels();

// A point of a control (its middle unless given) in Form2's coordinates.
QPoint InWindow(const QWidget* widget, std::optional<QPoint> at = std::nullopt);
// A left click on a control (its middle unless given), sent to Form2's window.
void Click(const QWidget* widget, std::optional<QPoint> at = std::nullopt);
// A key press and release, sent to Form2's window.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

}  // namespace quorvex::test
