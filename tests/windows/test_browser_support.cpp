// Each panel's browser-support label and what current browsers do with the feature, as the
// browser tests measured it: a tooltip on hover, a box a click or F1 opens and Escape closes,
// and the label's description for screen readers. The label's own text and place do not
// change. Input goes to the windows as the platform delivers it.
#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QtTest>

#include "Accessibility.h"
#include "Application.h"
#include "Compatibility.h"
#include "GeneratorWindow.h"
#include "PanelTable.h"
#include "TPanel.h"
#include "Unit2.h"
#include "Unit3.h"

using quorvex::BrowserResult;

namespace {

using quorvex::test::Click;
using quorvex::test::Form2;
using quorvex::test::Key;
using quorvex::test::Named;
using quorvex::test::VisiblePanels;

// The first panel (from 0) whose feature has RESULT in the first engine measured.
std::optional<std::size_t> PanelWith(BrowserResult result)
{
    const auto panels = quorvex::panels::Panels();
    for (std::size_t i = 0; i < panels.size(); ++i)
        for (const quorvex::Feature& feature : quorvex::Catalogue())
            if (feature.write == panels[i].writer)
                for (const quorvex::FeatureResults& measured : quorvex::MeasuredResults())
                    if (measured.key == feature.key && measured.results.front().result == result)
                        return i;
    return std::nullopt;
}

std::string_view KeyOf(std::size_t panel)
{
    for (const quorvex::Feature& feature : quorvex::Catalogue())
        if (feature.write == quorvex::panels::Panels()[panel].writer)
            return feature.key;
    return {};
}

QString Measured(std::size_t panel) { return QString::fromStdString(quorvex::BrowserResultText(KeyOf(panel))); }

QLabel* SupportLabel(std::size_t panel) { return Named<QLabel>(quorvex::panels::Panels()[panel].labelNames[1]); }

// Shows the panel as the user does, through its menu label.
void ShowPanel(std::size_t panel)
{
    Click(Named<QLabel>(QStringLiteral("Label%1").arg(quorvex::panels::Panels()[panel].menu.number)));
    QCOMPARE(VisiblePanels(), std::vector<int>{int(panel) + 1});
}

bool BoxShown() { return Form2->BrowserResultBox->isVisible(); }

}  // namespace

class TestBrowserSupport : public QObject {
    Q_OBJECT

private slots:
    void init() { window_.emplace(); }
    void cleanup()
    {
        QToolTip::hideText();
        window_.reset();
    }

    // One row per result, each from the feature the measurements give it to.
    void eachResultIsShownOnHoverClickAndKey_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("opening");
        QTest::newRow("works") << int(BrowserResult::Works) << "Works in Chromium ";
        QTest::newRow("works in part") << int(BrowserResult::WorksInPart) << "Works in part in Chromium ";
        QTest::newRow("does not work") << int(BrowserResult::DoesNotWork) << "Does not work in Chromium ";
    }

    void eachResultIsShownOnHoverClickAndKey()
    {
        QFETCH(int, result);
        QFETCH(QString, opening);
        const std::optional<std::size_t> found = PanelWith(BrowserResult(result));
        if (!found)
            QSKIP("no feature has this result in the measurements");
        const std::size_t panel = *found;
        const quorvex::panels::PanelRow& row = quorvex::panels::Panels()[panel];
        const QString measured = Measured(panel);
        QVERIFY2(measured.startsWith(opening) && measured.contains(" and Firefox ESR "), qPrintable(measured));

        ShowPanel(panel);
        QLabel* label = SupportLabel(panel);
        QCOMPARE(label->text(), QString(row.support));
        QCOMPARE(label->pos(), QPoint(row.supportLeft, 10));
        QVERIFY(label->font().underline());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);

        // Hover: the tooltip, wrapped as rich text, says the same.
        QTest::mouseMove(Form2->windowHandle(), quorvex::test::InWindow(label));
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 3000);
        QCOMPARE(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), measured);
        QToolTip::hideText();

        // A click opens the box under the label, its text in the focus for screen readers.
        QWidget* focusBefore = Form2->focusWidget();
        Click(label);
        QTRY_VERIFY(BoxShown());
        QCOMPARE(Form2->BrowserResultText->text(), measured);
        QCOMPARE(QApplication::focusWidget(), Form2->BrowserResultText);
        const QRect box = Form2->BrowserResultBox->frameGeometry();
        const QRect under = QRect(label->mapToGlobal(QPoint()), label->size());
        QVERIFY2(box.top() > under.bottom() && box.top() - under.bottom() < 8, "right under the label");
        QVERIFY2(Form2->screen()->availableGeometry().contains(box), "on the screen");
        Key(Qt::Key_Escape);
        QTRY_VERIFY(!BoxShown());
        QCOMPARE(Form2->focusWidget(), focusBefore);
        QCOMPARE(VisiblePanels(), std::vector<int>{int(panel) + 1});

        // F1 opens the same for the panel shown, from wherever the focus is.
        Key(Qt::Key_F1);
        QTRY_VERIFY(BoxShown());
        QCOMPARE(Form2->BrowserResultText->text(), measured);
        Key(Qt::Key_Escape);
        QTRY_VERIFY(!BoxShown());

        // A click elsewhere closes it too.
        Click(label);
        QTRY_VERIFY(BoxShown());
        QTest::mouseClick(Form2->BrowserResultBox->windowHandle(), Qt::LeftButton, {}, QPoint(-20, -20));
        QTRY_VERIFY(!BoxShown());
    }

    // What a screen reader hears: the label's words as its name, the measured result as its
    // description, on every panel.
    void everyLabelIsDescribedByItsResult()
    {
        for (std::size_t panel = 0; panel < quorvex::panels::Panels().size(); ++panel) {
            QLabel* label = SupportLabel(panel);
            QAccessibleInterface* described = QAccessible::queryAccessibleInterface(label);
            QVERIFY(described);
            QCOMPARE(described->text(QAccessible::Name), QString(quorvex::panels::Panels()[panel].support));
            QCOMPARE(described->text(QAccessible::Description), Measured(panel));
            QVERIFY(!Measured(panel).isEmpty());
        }
    }

private:
    std::optional<quorvex::test::GeneratorWindow> window_;
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    InstallAccessibility();
    TestBrowserSupport test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_browser_support.moc"
