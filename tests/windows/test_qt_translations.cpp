// Qt's own words in the user's language (run with LANG set): a field's context menu and the
// save dialog speak it, as in every Qt program, while the program's own texts stay as they
// are.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "GeneratorWindow.h"
#include "TxpButton.h"

using namespace quorvex::test;

namespace {

struct Words {
    QStringList contextMenu;  // a field's context menu, without accelerators and shortcuts
    QString dialogTitle;
    QStringList dialogButtons;
};

// What Qt's translations say, by language; English is Qt's own, also in the C locale.
const Words kEnglish{{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"}, "Save As", {"Save", "Cancel"}};
const QMap<QLocale::Language, Words> kWords{
    {QLocale::C, kEnglish},
    {QLocale::English, kEnglish},
    {QLocale::German,
     {{"Rückgängig", "Wiederherstellen", "Ausschneiden", "Kopieren", "Einfügen", "Löschen", "Alles auswählen"},
      "Speichern unter",
      {"Speichern", "Abbrechen"}}},
    {QLocale::French,
     {{"Annuler", "Rétablir", "Couper", "Copier", "Coller", "Supprimer", "Tout sélectionner"},
      "Enregistrer sous",
      {"Enregistrer", "Annuler"}}},
};

// An entry's text as the user reads it.
QString Shown(QString text)
{
    text = text.section(u'\t', 0, 0);
    text.remove(u'&');
    return text;
}

// Runs READ on the first widget FIND returns, from the event loop, while whatever opened it
// may still be running its own loop; then closes it.
void WhenOpen(std::function<QWidget*()> find, std::function<void(QWidget*)> read, bool& done)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, find, read, &done] {
        if (QWidget* widget = find()) {
            poll->stop();
            poll->deleteLater();
            read(widget);
            widget->close();
            done = true;
        }
    });
    poll->start();
}

}  // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QLocale::Language language = QLocale().language();
        QVERIFY2(kWords.contains(language), qPrintable(QLocale().name()));
        words_ = kWords.value(language);
    }

    void contextMenuOfAField()
    {
        GeneratorWindow window;
        Click(Named("Label2"));  // Bookmark Us, with the field URL to bookmark
        QStringList entries;
        bool done = false;
        WhenOpen([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                 [&entries](QWidget* menu) {
                     for (const QAction* action : menu->actions())
                         if (!action->isSeparator())
                             entries << Shown(action->text());
                 },
                 done);
        QTest::mouseClick(Form2->windowHandle(), Qt::RightButton, {}, InWindow(Named("Edit1")));
        QTRY_VERIFY(done);
        QCOMPARE(entries, words_.contextMenu);
    }

    void saveDialog()
    {
        GeneratorWindow window;
        Click(Named("xpButton2"));  // Generate Code
        QVERIFY(QTest::qWaitForWindowExposed(Form4));
        QString title;
        QStringList buttons;
        bool done = false;
        WhenOpen([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                 [&title, &buttons](QWidget* dialog) {
                     title = dialog->windowTitle();
                     for (const QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
                         buttons << Shown(button->text());
                 },
                 done);
        QTest::mouseClick(Form4->windowHandle(), Qt::LeftButton, {}, Form4->xpButton3->geometry().center());
        QTRY_VERIFY(done);
        QCOMPARE(title, words_.dialogTitle);
        buttons.sort();  // their order is the platform's
        QStringList expected = words_.dialogButtons;
        expected.sort();
        QCOMPARE(buttons, expected);
        // The program's own words stay its own.
        QCOMPARE(Form4->xpButton3->text(), QStringLiteral("Save to File"));
        QCOMPARE(Form4->windowTitle(), QStringLiteral("Source Code"));
    }

private:
    Words words_;
};

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    TestQtTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_qt_translations.moc"
