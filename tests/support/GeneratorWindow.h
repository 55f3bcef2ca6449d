// The generator window as the window tests meet it: made as the program makes it, and driven
// through its own window, as real input arrives.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "Unit2.h"

namespace quorvex::test {

// Form4 and Form2, Form2 shown; both deleted again when this goes.
class GeneratorWindow {
public:
    GeneratorWindow();
    ~GeneratorWindow();
    GeneratorWindow(const GeneratorWindow&) = delete;
    GeneratorWindow& operator=(const GeneratorWindow&) = delete;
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
