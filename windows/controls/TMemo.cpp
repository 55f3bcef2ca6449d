#include "TMemo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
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
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

}  // namespace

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

void TMemo::Clear()
{
    clear();
}

void TMemo::Add(std::string_view line)
{
    // Written lines are not steps the user could undo one by one.
    document()->setUndoRedoEnabled(false);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromLocal8Bit(line.data(), qsizetype(line.size())));
    end.insertBlock();
    document()->setUndoRedoEnabled(true);
}

std::size_t TMemo::Count() const
{
    return std::size_t(HeldLines().size());
}

std::string TMemo::Line(std::size_t index) const
{
    const QStringList lines = HeldLines();
    if (index >= std::size_t(lines.size()))
        throw std::out_of_range("TMemo::Line");
    return Bytes(lines[qsizetype(index)]);
}

std::string TMemo::TextForm() const
{
    QString text;
    for (const QString& line : HeldLines()) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return Bytes(text);
}

std::string TMemo::HeldText() const
{
    return Bytes(PlainText().replace(u'\n', QStringLiteral("\r\n")));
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

QString TMemo::PlainText() const
{
    return WithPlainBreaks(document()->toRawText());
}

QStringList TMemo::HeldLines() const
{
    QStringList lines = PlainText().split(u'\n');
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}
