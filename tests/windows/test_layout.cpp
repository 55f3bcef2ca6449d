// The three windows' widget trees (names, kinds, places, sizes, fonts, texts, tab order)
// against the designed layout in layout.txt, so that a moved, renamed or misspelt control
// fails.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QComboBox>
#include <QtTest>
#include <map>

#include "Application.h"
#include "TBevel.h"
#include "TMemo.h"
#include "TPanel.h"
#include "TSpinEdit.h"
#include "TxpButton.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit4.h"

namespace {

// The three windows, wired as the program wires them; nothing here fails or opens a browser.
const FailureReporter kFailures;
// These stand at file level because MemberNames reads Form4 and the callback handed to Form1 reads
// Form2; initTestCase fills them and cleanupTestCase deletes what they point to.
TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm4* Form4 = nullptr;

}  // namespace

namespace {

// Attributes in the order a description lists them; the last three take the rest of a line.
const QStringList kValued{"at", "size", "client", "font"};
// The order counts only for output: ParseLine takes flags wherever they stand before the text, and
// Line writes them in this order, so "wrap bold" and "bold wrap" compare equal.
const QStringList kFlags{"bold", "underline", "wrap", "hidden", "centred", "fixed", "frameless"};
// ParseLine stops at the first of these, since its value may hold blanks, so a line can carry only
// one of them. Describe keeps to that: a window has a caption, a label or button a text, a combo
// its items.
const QStringList kTexts{"caption", "text", "items"};

// Both sides of the comparison go through this type: ParseLine fills it from the fixture and
// Describe from a live widget, and Line turns either into the string that is compared.
struct Description {
    QString kind;
    std::map<QString, QString> values;  // valued attributes and texts
    QStringList flags;

    // Walks the key lists, not the stored data, so order of insertion and repeated flags do not
    // show, and an absent key leaves no gap. Path P, kind label, at 8,16, font 11, bold and text
    // "Hi" give: P label at=8,16 font=11 bold text="Hi".
    QString Line(const QString& path) const
    {
        QStringList parts{path, kind};
        for (const QString& key : kValued)
            if (values.count(key))
                parts << key + "=" + values.at(key);
        for (const QString& flag : kFlags)
            if (flags.contains(flag))
                parts << flag;
        for (const QString& key : kTexts)
            if (values.count(key))
                parts << key + "=" + values.at(key);
        return parts.join(u' ');
    }
};

// Path (or "tab WINDOW") -> canonical line.
using Layout = std::map<QString, QString>;

// The quotes make an empty text and blanks at its ends visible in a difference. Quotes inside the
// text are not escaped; nothing splits a line at them.
QString Quoted(const QString& text) { return '"' + text + '"'; }
QString Point(QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }
QString Size(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// Adds one canonical line to the layout, replacing an earlier one for the same path. At the first
// unknown word it returns false with error set and leaves the layout untouched.
bool ParseLine(const QString& line, Layout& layout, QString& error)
{
    // Rebuilt in exactly the form Read gives: in "tab Form1:  A   B" the colon is at 9, so mid(4,
    // 5) is "Form1", and the names are squeezed to single blanks: "tab Form1: A B".
    if (line.startsWith("tab ")) {
        const qsizetype colon = line.indexOf(u':');
        const QString window = line.mid(4, colon - 4);
        layout["tab " + window] = "tab " + window + ":" + line.mid(colon + 1).simplified().prepend(u' ');
        return true;
    }
    Description d;
    QString rest = line;
    // Cuts the next word off the front of rest. Two blanks in a row among the attributes give an
    // empty word, which is then refused as unknown.
    const auto take = [&rest]() {
        const qsizetype blank = rest.indexOf(u' ');
        const QString word = blank < 0 ? rest : rest.left(blank);
        rest = blank < 0 ? QString() : rest.mid(blank + 1);
        return word;
    };
    const QString path = take();
    d.kind = take();
    while (!rest.isEmpty()) {
        // This is everything before the next equals sign, so it matches a text key only when that
        // attribute comes next: from bold text="a" it is "bold text", and bold is taken as a flag
        // first.
        const QString key = rest.section(u'=', 0, 0);
        if (kTexts.contains(key) && rest.contains(u'=')) {
            d.values[key] = rest.mid(key.size() + 1);
            break;
        }
        const QString word = take();
        if (kFlags.contains(word)) {
            d.flags << word;
        } else if (word.contains(u'=') && kValued.contains(word.section(u'=', 0, 0))) {
            // Splits at the first equals sign only; further ones stay in the value.
            d.values[word.section(u'=', 0, 0)] = word.section(u'=', 1);
        } else {
            error = "unknown attribute \"" + word + "\" in: " + line;
            return false;
        }
    }
    // Storing the rebuilt line rather than the one read lets the fixture list its attributes in
    // another order than kValued and kFlags.
    layout[path] = d.Line(path);
    return true;
}

// Names for the controls of windows that do not name their own, from their members.
std::map<const QWidget*, QString> MemberNames()
{
    // Dereferences Form4, so a TreeReader, which calls this as it is built, may only be made after
    // initTestCase has made that window.
    return {
        {Form4, "Form4"},
        {Form4->Bevel1, "Bevel1"},
        {Form4->Bevel2, "Bevel2"},
        {Form4->Memo1, "Memo1"},
        {Form4->xpButton1, "xpButton1"},
        {Form4->xpButton2, "xpButton2"},
        {Form4->xpButton3, "xpButton3"},
        {Form4->xpButton4, "xpButton4"},
    };
}

// Made afresh for each window, because layout_ keeps collecting and Read returns all of it.
class TreeReader {
public:
    Layout Read(QWidget* window)
    {
        Describe(window, Name(window));
        QStringList chain;
        // Qt's focus chain is a ring through the window and all its child widgets, so the walk
        // ends when it comes back to the window.
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
            const QString name = Name(w);
            // Panels are listed whatever their focus policy, other controls only if Tab reaches
            // them. TabFocus is one bit, which StrongFocus and WheelFocus contain as well, so the
            // mask finds those too.
            if (!name.isEmpty() && (Kind(w) == "panel" || (w->focusPolicy() & Qt::TabFocus)))
                chain << name;
        }
        // A window without such controls gets no tab entry at all; a tab line for it in the
        // fixture would then be reported as missing.
        if (!chain.isEmpty())
            layout_["tab " + Name(window)] = "tab " + Name(window) + ": " + chain.join(u' ');
        return layout_;
    }

private:
    // The object name goes before the member name. An empty result means that the widget has
    // neither: Read leaves it out of the tab order and Describe shows it as <unnamed>.
    QString Name(const QWidget* w) const
    {
        if (!w->objectName().isEmpty())
            return w->objectName();
        const auto found = names_.find(w);
        return found == names_.end() ? QString() : found->second;
    }

    // The first match wins, so a top-level widget is a window whatever its class. A class not
    // known here yields its own name in angle brackets and so shows up as a difference unless the
    // fixture says the same.
    static QString Kind(const QWidget* w)
    {
        if (w->isWindow())
            return "window";
        if (qobject_cast<const TPanel*>(w))
            return "panel";
        if (qobject_cast<const TBevel*>(w))
            return "bevel";
        if (qobject_cast<const TxpButton*>(w))
            return "button";
        if (qobject_cast<const TSpinEdit*>(w))
            return "spin";
        if (qobject_cast<const QComboBox*>(w))
            return "combo";
        if (qobject_cast<const QLineEdit*>(w))
            return "edit";
        if (qobject_cast<const TMemo*>(w))
            return "memo";
        if (const auto* label = qobject_cast<const QLabel*>(w))
            return label->pixmap().isNull() ? "label" : "picture";
        return QString("<%1>").arg(w->metaObject()->className());
    }

    // Adds the widget's line, then calls itself for the children with their names appended to the
    // path. Only windows and panels are entered, so the inner widgets of a spin box or combo box
    // are never listed.
    void Describe(const QWidget* w, const QString& path)
    {
        Description d;
        d.kind = Kind(w);
        const auto* label = qobject_cast<const QLabel*>(w);
        if (d.kind == "window") {
            d.values["client"] = Size(w->size());
            // Centres are whole pixels and the frame may be of odd size, so a small offset still
            // counts as centred: (1,1) has length 2 and passes, (2,1) has 3 and is reported by its
            // position.
            const QPoint offCentre = w->frameGeometry().center() - w->screen()->availableGeometry().center();
            if (offCentre.manhattanLength() <= 2)
                d.flags << "centred";
            else
                d.values["at"] = Point(w->frameGeometry().topLeft());
            if (w->minimumSize() == w->maximumSize())
                d.flags << "fixed";
            if (w->windowFlags() & Qt::FramelessWindowHint)
                d.flags << "frameless";
            d.values["caption"] = Quoted(w->windowTitle());
        } else {
            d.values["at"] = Point(w->pos());
            // A label's size is its text's, unless it is fixed.
            if (d.kind != "label" || label->minimumSize() == label->maximumSize())
                d.values["size"] = Size(w->size());
            if (w->isHidden())
                d.flags << "hidden";
        }
        // A window lists its font only if one was set on the window itself. A font sized in points
        // has pixelSize -1 and would show as font=-1.
        if (d.kind == "label" || d.kind == "button" || d.kind == "edit" || d.kind == "spin" || d.kind == "combo" ||
            d.kind == "memo" || (d.kind == "window" && w->testAttribute(Qt::WA_SetFont))) {
            d.values["font"] = QString::number(w->font().pixelSize());
            if (w->font().bold())
                d.flags << "bold";
            if (w->font().underline())
                d.flags << "underline";
        }
        if (d.kind == "label") {
            d.values["text"] = Quoted(label->text());
            if (label->wordWrap())
                d.flags << "wrap";
        }
        if (const auto* button = qobject_cast<const TxpButton*>(w))
            d.values["text"] = Quoted(button->Caption());
        if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << Quoted(combo->itemText(i));
            d.values["items"] = items.join(u',');
        }
        layout_[path] = d.Line(path);

        if (d.kind != "window" && d.kind != "panel")
            return;
        // Owned windows are also children in Qt's tree; they are passed over because Read is
        // called for each window by itself.
        for (const QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow())
                continue;
            const QString name = Name(child);
            Describe(child, path + "/" + (name.isEmpty() ? QStringLiteral("<unnamed>") : name));
        }
    }

    std::map<const QWidget*, QString> names_ = MemberNames();
    Layout layout_;
};

}  // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The callback reads Form2 when it is called, not now, so Form1 can be built first. The
        // timer is stopped before any wait runs the event loop, so that it cannot fire during the
        // test.
        Form1 = new TForm1(kFailures, [] { Form2->show(); });
        Form1->Timer1.stop();
        // Must come before Form2, whose constructor takes a reference to it.
        Form4 = new TForm4(kFailures);
        Form2 = new TForm2(*Form4, kFailures, [](const std::string&, std::uintptr_t) {});
        for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2),
                                static_cast<QWidget*>(Form4)}) {
            window->show();
            // Frame and position are settled by the window system, so they are read only after the
            // window is exposed. A failure here makes Qt Test skip the test functions.
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
    }

    void cleanupTestCase()
    {
        delete Form4;
        delete Form2;
        delete Form1;
    }

    void windowsAreAsDesigned()
    {
        QFile file(QStringLiteral(LAYOUT_FIXTURE));
        // Text mode drops the carriage return of a CRLF ending, which would otherwise stay at the
        // end of a line and make it differ.
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
        Layout expected;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.trimmed().isEmpty() || line.startsWith(u'#'))
                continue;
            QString error;
            QVERIFY2(ParseLine(line, expected, error), qPrintable(error));
        }

        Layout actual;
        // Each path starts with its window's name, so merging the three results loses no entry.
        for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2),
                                static_cast<QWidget*>(Form4)})
            actual.merge(TreeReader().Read(window));

        // All differences are gathered before the test fails, so one run shows every control that
        // is off. The loop over expected finds missing and changed lines, the one over actual
        // finds the extra ones.
        QStringList differences;
        for (const auto& [path, line] : expected) {
            const auto found = actual.find(path);
            if (found == actual.end())
                differences << "missing:  " + line;
            else if (found->second != line)
                differences << "expected: " + line << "actual:   " + found->second;
        }
        for (const auto& [path, line] : actual)
            if (!expected.count(path))
                differences << "extra:    " + line;
        QVERIFY2(differences.isEmpty(), qPrintable("\n" + differences.join(u'\n')));
    }
};

int main(int argc, char** argv)
{
    // Written out instead of QTEST_MAIN because the windows are to run under TApplication, which
    // must exist before any widget.
    TApplication application(argc, argv);
    TestLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_layout.moc"
