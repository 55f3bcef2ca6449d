// The generator window without a mouse and through the eyes of a screen reader: the keys
// that change the feature, where the focus goes, and what the accessibility interfaces say.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "Accessibility.h"
#include "Application.h"
#include "Fields.h"
#include "TMemo.h"
#include "TMenuLabel.h"
#include "TPanel.h"
#include "TSpinEdit.h"
#include "TxpButton.h"
#include "Unit1.h"
#include "GeneratorWindow.h"
#include "Unit2.h"
#include "Unit4.h"

using quorvex::Field;

namespace {

// The menu in screen order, each with the panel it shows and that panel's heading.
struct MenuEntry {
    const char* label;
    const char* caption;
    int panel;
    const char* heading;
};
constexpr MenuEntry kMenu[] = {
    {"Label1", ">> Break Frames", 1, "Break Frames"},
    {"Label2", ">> Bookmark Us!", 2, " Bookmark Us!"},
    {"Label3", ">> Email This Page", 3, "Email This Page"},
    {"Label4", ">> Set Homepage", 4, "Set Homepage Link"},
    {"Label6", ">> Logo Branding", 5, "Logo Branding"},
    {"Label5", ">> Frameless Popup", 6, "Frameless Popup"},
    {"Label7", ">> Browser  Entry", 7, " Browser-Specific Entry"},
    {"Label8", ">> Language", 8, "Language"},
    {"Label9", ">> Tarsio search", 9, "Tarsio Search"},
    {"Label10", ">> Popup Page", 10, "Popup Page"},
};

// Every field with the caption of the label beside it.
constexpr std::pair<Field, const char*> kFieldCaptions[] = {
    {Field::Edit1, "URL to bookmark"},
    {Field::Edit2, "Name of your site:"},
    {Field::Edit3, "Link for them to set as homepage"},
    {Field::Edit4, "Mouseover::"},
    {Field::Edit5, "Link for logo:"},
    {Field::Edit6, "URL to image:"},
    {Field::SpinEdit1, "Logo Width"},
    {Field::SpinEdit2, "Logo Height"},
    {Field::Edit7, "URL to open:"},
    {Field::Edit8, "Width:"},
    {Field::Edit9, "Height:"},
    {Field::ComboBox1, "AutoClose:"},
    {Field::Edit10, "Internet Explorer goes to -"},
    {Field::Edit11, "Netscape goes to -"},
    {Field::Edit12, "URL to open:"},
    {Field::Edit13, "Seconds to wait:"},
    {Field::Edit14, "Width:"},
    {Field::Edit15, "Height:"},
};

using quorvex::test::Form2;
using quorvex::test::Form4;
using quorvex::test::Named;

QAccessibleInterface* Accessible(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

// One data row per menu entry, by its label's name, with the entry's index in kMenu.
void AddMenuRows()
{
    QTest::addColumn<int>("entry");
    for (int i = 0; i < 10; ++i)
        QTest::newRow(kMenu[i].label) << i;
}

// The one panel shown, or -1.
int VisiblePanel()
{
    const std::vector<int> visible = quorvex::test::VisiblePanels();
    return visible.size() == 1 ? visible[0] : -1;
}

// The Preview button of panel n (from 1): xpButton1, xpButton3, ...
TxpButton* PreviewButton(int panel) { return Named<TxpButton>(qPrintable(QString("xpButton%1").arg(2 * panel - 1))); }

QWidget* Focused() { return QApplication::focusWidget(); }

using quorvex::test::Click;
using quorvex::test::Key;

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        window_.emplace();
    }

    void cleanup() { window_.reset(); }

    // Ctrl+Page Down walks the ten features in menu order and wraps; Ctrl+Page Up goes back.
    // The focus follows to each shown panel's first control, its Preview button.
    void ctrlPageKeysWalkThePanelsInMenuOrder()
    {
        QCOMPARE(VisiblePanel(), 1);
        QCOMPARE(Focused(), PreviewButton(1));

        QList<int> walked;
        for (int i = 0; i < 10; ++i) {
            Key(Qt::Key_PageDown, Qt::ControlModifier);
            walked << VisiblePanel();
            QCOMPARE(Focused(), PreviewButton(walked.back()));
        }
        QCOMPARE(walked, (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));

        walked.clear();
        for (int i = 0; i < 3; ++i) {
            Key(Qt::Key_PageUp, Qt::ControlModifier);
            walked << VisiblePanel();
            QCOMPARE(Focused(), PreviewButton(walked.back()));
        }
        QCOMPARE(walked, (QList<int>{10, 9, 8}));

        // Without Ctrl, Page Down is no panel key.
        Key(Qt::Key_PageDown);
        QCOMPARE(VisiblePanel(), 8);
    }

    // The keys work wherever the focus is in a panel, fields included, and leave the field's
    // text alone.
    void ctrlPageKeysWorkFromInsideFields_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shown");
        QTest::newRow("line edit") << 10 << "Edit13" << int(Qt::Key_PageDown) << 1;
        QTest::newRow("spin field") << 5 << "SpinEdit1" << int(Qt::Key_PageDown) << 6;
        QTest::newRow("combo box") << 6 << "ComboBox1" << int(Qt::Key_PageUp) << 5;
        QTest::newRow("Generate Code") << 2 << "xpButton4" << int(Qt::Key_PageUp) << 1;
    }

    void ctrlPageKeysWorkFromInsideFields()
    {
        QFETCH(int, panel);
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(int, shown);

        for (int i = 1; i < panel; ++i)
            Key(Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(VisiblePanel(), panel);
        // From the panel's Preview button to the field with Tab, as a keyboard user does.
        auto* control = Named(qPrintable(field));
        for (int i = 0; i < 8 && Focused() != control; ++i)
            Key(Qt::Key_Tab);
        QCOMPARE(Focused(), control);
        const QString before = control->property("text").toString() + control->property("currentText").toString();

        Key(Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(VisiblePanel(), shown);
        QCOMPARE(Focused(), PreviewButton(shown));
        QCOMPARE(control->property("text").toString() + control->property("currentText").toString(), before);
    }

    // A click on a menu label moves the focus from the hidden panel to the shown one; the
    // labels themselves never take it.
    void menuClickMovesTheFocusToTheShownPanel_data()
    {
        AddMenuRows();
    }

    void menuClickMovesTheFocusToTheShownPanel()
    {
        QFETCH(int, entry);
        const MenuEntry& row = kMenu[entry];

        Key(Qt::Key_PageUp, Qt::ControlModifier);  // Popup Page, whose fields come next
        Key(Qt::Key_Tab);
        Key(Qt::Key_Tab);
        QCOMPARE(Focused(), Form2->FieldControl(Field::Edit12));

        auto* label = Named<TMenuLabel>(row.label);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        quorvex::test::Click(label);
        QCOMPARE(VisiblePanel(), row.panel);
        QCOMPARE(Focused(), PreviewButton(row.panel));
    }

    // Each panel is a group named by its heading, never a frame (which screen readers take
    // for a window of its own); the menu panel is a group too.
    void panelsAreGroupsNamedByTheirHeading()
    {
        for (const MenuEntry& row : kMenu) {
            QAccessibleInterface* panel = Accessible(Form2->Panel[std::size_t(row.panel - 1)]);
            QCOMPARE(panel->role(), QAccessible::Grouping);
            QCOMPARE(panel->text(QAccessible::Name), QString(row.heading));
        }
        QCOMPARE(Accessible(Form2->Menuepanel1)->role(), QAccessible::Grouping);

        // Nothing inside the window claims to be a window or a frame.
        std::vector<QAccessibleInterface*> pending{Accessible(Form2)};
        int seen = 0;
        while (!pending.empty()) {
            QAccessibleInterface* iface = pending.back();
            pending.pop_back();
            for (int i = 0; i < iface->childCount(); ++i) {
                QAccessibleInterface* child = iface->child(i);
                QVERIFY2(child->role() != QAccessible::Border && child->role() != QAccessible::Window,
                         qPrintable(child->text(QAccessible::Name)));
                pending.push_back(child);
                ++seen;
            }
        }
        QVERIFY(seen > 100);
    }

    // Each field is named by its label and points back to it, as Orca reads it.
    void everyFieldIsNamedByItsLabel()
    {
        for (const auto& [field, caption] : kFieldCaptions) {
            const QByteArray name(quorvex::Info(field).name.data(), qsizetype(quorvex::Info(field).name.size()));
            QAccessibleInterface* control = Accessible(Form2->FieldControl(field));
            const auto labels = control->relations(QAccessible::Label);
            QVERIFY2(labels.size() == 1, name.constData());
            QCOMPARE(labels.front().first->text(QAccessible::Name), QString(caption));
            // Qt names a combo box by its text where, as here, screen readers take its name
            // from the label it is related to.
            if (control->role() != QAccessible::ComboBox)
                QCOMPARE(control->text(QAccessible::Name), QString(caption));
        }
    }

    // A spin field is a spin button whose value is its integer reading; its text stays
    // readable. (The offscreen platform sends no change events; the end-to-end test hears
    // them on the accessibility bus.)
    void spinFieldsAreSpinButtonsWithTheirValue()
    {
        for (int i = 0; i < 4; ++i)
            Key(Qt::Key_PageDown, Qt::ControlModifier);
        TSpinEdit* width = Form2->SpinEdit(Field::SpinEdit1);
        QAccessibleInterface* spin = Accessible(width);
        QCOMPARE(spin->role(), QAccessible::SpinBox);
        QVERIFY(spin->state().editable);
        QAccessibleValueInterface* value = spin->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 235);
        QCOMPARE(Accessible(Form2->SpinEdit(Field::SpinEdit2))->valueInterface()->currentValue().toInt(), 19);
        QAccessibleTextInterface* text = spin->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), QString("235"));
        // Each digit's place, on the screen and inside the field, left to right, as a
        // magnifier following the caret needs it.
        int right = width->mapToGlobal(QPoint(0, 0)).x();
        for (int i = 0; i < 3; ++i) {
            const QRect digit = text->characterRect(i);
            QVERIFY(width->rect().contains(QRect(width->mapFromGlobal(digit.topLeft()), digit.size())));
            QVERIFY(digit.left() >= right);
            right = digit.right();
        }
        QCOMPARE(text->characterRect(3), QRect());

        for (int i = 0; i < 4; ++i)
            Key(Qt::Key_Tab);
        QCOMPARE(Focused(), width);
        QCOMPARE(text->selectionCount(), 1);  // entered by Tab: all selected
        Key(Qt::Key_Up);
        Key(Qt::Key_Up);
        Key(Qt::Key_Down);
        QCOMPARE(value->currentValue().toInt(), 236);
        QCOMPARE(text->text(0, text->characterCount()), QString("236"));

        // Text that is no number reads as 0, as the arrows read it.
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_Minus);
        QCOMPARE(value->currentValue().toInt(), 0);
        QCOMPARE(text->text(0, text->characterCount()), QString("-"));

        // An assistive tool may set the value too.
        value->setCurrentValue(640);
        QCOMPARE(width->text(), QString("640"));
    }

    // A menu label is text with a press action that does what a click does; it stays out of
    // the tab order.
    // The combo box is Qt's editable combo box: its text its value and readable through its
    // line edit, its label related to it, its list opened by the show-menu action.
    void comboBoxIsAnEditableComboBox()
    {
        Click(Named("Label5"));
        auto* combo = qobject_cast<QComboBox*>(Form2->FieldControl(Field::ComboBox1));
        QVERIFY(combo);
        QAccessibleInterface* iface = Accessible(combo);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Value), QString("true"));
        QAccessibleInterface* edit = Accessible(combo->lineEdit());
        QVERIFY(iface->indexOfChild(edit) >= 0);
        QVERIFY(edit->state().editable);
        QAccessibleTextInterface* text = edit->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), QString("true"));

        QAccessibleActionInterface* actions = iface->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(QApplication::activePopupWidget());
        QWidget* list = QApplication::activePopupWidget();
        QTest::keyClick(list->windowHandle(), Qt::Key_Down);
        QTest::keyClick(list->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(iface->text(QAccessible::Value), QString("false"));
    }

    void menuLabelsCanBePressed_data()
    {
        AddMenuRows();
    }

    void menuLabelsCanBePressed()
    {
        QFETCH(int, entry);
        const MenuEntry& row = kMenu[entry];
        Key(Qt::Key_PageUp, Qt::ControlModifier);
        Key(Qt::Key_PageUp, Qt::ControlModifier);  // Tarsio Search: no entry starts there

        auto* label = Named<TMenuLabel>(row.label);
        QAccessibleInterface* iface = Accessible(label);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QCOMPARE(iface->text(QAccessible::Name), QString(row.caption));
        QAccessibleActionInterface* actions = iface->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(VisiblePanel(), row.panel);
        QCOMPARE(Focused(), PreviewButton(row.panel));
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    // The pictures and the source text have text alternatives.
    void picturesAndSourceTextAreDescribed()
    {
        QAccessibleInterface* banner = Accessible(Form2->Image1);
        QCOMPARE(banner->role(), QAccessible::Graphic);
        QVERIFY(banner->text(QAccessible::Name).startsWith("Quorvex"));

        const FailureReporter failures;
        TForm1 splash(failures, [] {});
        QAccessibleInterface* picture = Accessible(splash.Image1);
        QCOMPARE(picture->role(), QAccessible::Graphic);
        QVERIFY(picture->text(QAccessible::Name).startsWith("Quorvex"));

        QAccessibleInterface* memo = Accessible(Form4->Memo1);
        QCOMPARE(memo->text(QAccessible::Name), QString("Source code"));
        QVERIFY(!memo->text(QAccessible::Description).isEmpty());
    }

private:
    std::optional<quorvex::test::GeneratorWindow> window_;
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    InstallAccessibility();
    TestAccessibility test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_accessibility.moc"
