#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include "SourceLines.h"

class TMemo;

// The memo's text as the program's source lines. A writer's snippet is shown with one call
// and its bytes are kept, so the text form of an unedited snippet is those very bytes; once
// the user edits the text, the lines are read from what the memo shows. Text crosses to and
// from bytes as UTF-8, on Windows too, so that the snippet is the same file everywhere.
class TMemoLines final : public quorvex::SourceLines {
public:
    explicit TMemoLines(TMemo& memo);
    ~TMemoLines() override;
    TMemoLines(const TMemoLines&) = delete;
    TMemoLines& operator=(const TMemoLines&) = delete;

    // Lines as a line list sees them: a last line break ends the last line rather than
    // starting an empty one, so "a\nb\n" and "a\nb" both hold two lines and "" none.
    void Replace(const Composer& compose) override;
    std::size_t Count() const override;
    std::string Line(std::size_t index) const override;
    std::string TextForm() const override;

    // The text exactly as the memo holds it, lines separated by CR LF: a last line without a
    // break stays without one.
    std::string HeldText() const;

private:
    QStringList ShownLines() const;

    TMemo& memo_;
    QMetaObject::Connection watch_;
    quorvex::ComposedLines kept_;  // what the last Replace showed
    bool edited_ = false;          // the shown text no longer is kept_
};

// The multi-line text area of the Source Code window. It holds the program's one buffer of
// source lines as Lines; the user may edit it, and what it shows is what gets copied and
// saved.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    TMemoLines Lines{*this};

    // Selects the whole text, leaving the caret and the view at its end.
    void SelectAll();
    // Puts the selection on the clipboard as plain text; with nothing selected, nothing.
    void CopyToClipboard();

    // Keeps the glyphs of every line this long once it is laid out, rather than shaping it
    // again for each paint.
    void KeepLongLinesLaidOut();
    static constexpr int kLongLine = 100000;
};
