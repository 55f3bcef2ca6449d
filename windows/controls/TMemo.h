#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include "SourceLines.h"

// The multi-line text area that is also the program's one buffer of source lines: writers
// fill it through SourceLines, the user may edit it, and what it holds is what gets copied
// and saved. Text crosses to and from bytes in the system code page.
class TMemo : public QPlainTextEdit, public quorvex::SourceLines {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    // Lines as a line list sees them: a last line break ends the last line rather than
    // starting an empty one, so "a\nb\n" and "a\nb" both hold two lines and "" none.
    void Clear() override;
    void Add(std::string_view line) override;
    std::size_t Count() const override;
    std::string Line(std::size_t index) const override;
    std::string TextForm() const override;

    // The text exactly as the area holds it, lines separated by CR LF: a last line without
    // a break stays without one.
    std::string HeldText() const;

    // Selects the whole text, leaving the caret and the view at its end.
    void SelectAll();
    // Puts the selection on the clipboard as plain text; with nothing selected, nothing.
    void CopyToClipboard();

private:
    QString PlainText() const;
    QStringList HeldLines() const;
};
