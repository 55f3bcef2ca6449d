#include "TMemo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <stdexcept>

namespace {

// The document keeps block and in-block breaks as U+2029 and U+2028; outside it they are
// plain line breaks. Unlike toPlainText(), no-break spaces are left as they are.
QString WithPlainBreaks(QString text)
{
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

std::string Bytes(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString ShownText(const TMemo& memo) { return WithPlainBreaks(memo.document()->toRawText()); }

}  // namespace

TMemoLines::TMemoLines(TMemo& memo)
    : memo_(memo)
{
    watch_ = QObject::connect(memo.document(), &QTextDocument::contentsChanged, [this] { edited_ = true; });
}

TMemoLines::~TMemoLines() { QObject::disconnect(watch_); }

void TMemoLines::Replace(const Composer& compose)
{
    kept_.text.clear();
    compose(kept_);
    // One conversion and one call for the whole snippet: Qt lays a long line out once
    // instead of once per added line. A CR LF is one line break in the document.
    QString shown = QString::fromUtf8(kept_.text.data(), qsizetype(kept_.text.size()));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo_.setPlainText(shown);
    memo_.KeepLongLinesLaidOut();
    edited_ = false;
}

QStringList TMemoLines::ShownLines() const
{
    QStringList lines = ShownText(memo_).split(u'\n');
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

std::size_t TMemoLines::Count() const
{
    return edited_ ? std::size_t(ShownLines().size()) : kept_.Count();
}

std::string TMemoLines::Line(std::size_t index) const
{
    if (!edited_)
        return std::string(kept_.Line(index));
    const QStringList lines = ShownLines();
    if (index >= std::size_t(lines.size()))
        throw std::out_of_range("TMemoLines::Line");
    return Bytes(lines[qsizetype(index)]);
}

std::string TMemoLines::TextForm() const
{
    if (!edited_)
        return kept_.text;
    QString text;
    for (const QString& line : ShownLines()) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return Bytes(text);
}

std::string TMemoLines::HeldText() const
{
    // Unedited, the memo shows exactly the kept lines, each with its line break.
    if (!edited_)
        return kept_.text;
    return Bytes(ShownText(memo_).replace(u'\n', QStringLiteral("\r\n")));
}

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);

    // A selection made by Select All must stay visible while the Copy button has the focus.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
}

// The plain-text layout drops a line's glyphs after laying it out and shapes the line again on
// every paint; for a line of megabytes that is half a second each time, and as much memory
// allocated and freed again. Such a line keeps its glyphs instead.
void TMemo::KeepLongLinesLaidOut()
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.length() >= kLongLine)
            block.layout()->setCacheEnabled(true);
    }
}

void TMemo::SelectAll()
{
    QTextCursor whole(document());
    whole.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    setTextCursor(whole);
    ensureCursorVisible();
}

void TMemo::CopyToClipboard()
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    // Lines end in CR LF there as in a saved snippet, so a paste carries the snippet's bytes.
    QGuiApplication::clipboard()->setText(WithPlainBreaks(cursor.selectedText()).replace(u'\n', QStringLiteral("\r\n")));
}
