/*
 * Builds both forms with callbacks that record failures and browser requests, publishes them
 * through the global pointers, and turns test input into events on Form2's native window. The
 * helpers read those globals, so they need a living GeneratorWindow.
 */
#include "GeneratorWindow.h"

#include <QtTest>

#include "TPanel.h"

namespace quorvex::test {

GeneratorWindow::GeneratorWindow()
    : failures_([this](QWidget* owner, const QString& caption, const QString& text) {
        reports.push_back({owner, caption, text});
    })
    , form4_(std::make_unique<TForm4>(failures_))
    , form2_(std::make_unique<TForm2>(*form4_, failures_, [this](const std::string& path, std::uintptr_t owner) {
        launches.push_back({path, owner});
    }))
{
    Form4 = form4_.get();
    Form2 = form2_.get();
    Form2->show();
    Form2->activateWindow();
    if (!QTest::qWaitForWindowActive(Form2))
        qFatal("the generator window did not become active");
}

GeneratorWindow::~GeneratorWindow()
{
    // Form2 was constructed from *form4_, so it is destroyed first, while Form4 still exists.
    form2_.reset();
    form4_.reset();
    Form2 = nullptr;
    Form4 = nullptr;
}

std::vector<int> VisiblePanels()
{
    std::vector<int> visible;
    // Panel is indexed from 0 but reported from 1: Panel[4] alone visible gives {5}.
    for (std::size_t i = 0; i < Form2->Panel.size(); ++i)
        if (Form2->Panel[i]->isVisible())
            visible.push_back(int(i) + 1);
    return visible;
}

QPoint InWindow(const QWidget* widget, std::optional<QPoint> at)
{
    // mapTo needs widget to be Form2 itself or a descendant of it.
    return widget->mapTo(Form2, at.value_or(widget->rect().center()));
}

void Click(const QWidget* widget, std::optional<QPoint> at)
{
    QTest::mouseClick(Form2->windowHandle(), Qt::LeftButton, {}, InWindow(widget, at));
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(Form2->windowHandle(), key, modifiers); }

}  // namespace quorvex::test
