#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class FailureReporter;
class TBevel;
class TMemo;
class TxpButton;

// What the user confirmed in a save dialog: the full path and the filter entry then chosen.
struct SaveChoice {
    QString fileName;
    QString filter;
};

// A save-file dialog that remembers, for its next opening, the path and the filter entry of
// the last confirmed save; a cancelled one changes nothing. A name confirmed without an
// extension gets the default one; should a file of that longer name exist, which the dialog
// never saw, the user is asked before it is replaced.
class TSaveDialog {
public:
    // How the dialog is put to the user: by default the system's save dialog, which asks
    // before it replaces the file whose name it gives back. Tests answer it without a modal
    // dialog.
    using Runner = std::function<std::optional<SaveChoice>(QWidget* owner, const TSaveDialog& dialog)>;
    static std::optional<SaveChoice> RunFileDialog(QWidget* owner, const TSaveDialog& dialog);

    // How the user is asked whether an existing file may be replaced: by default a question
    // box over the owner window. True to replace it.
    using ReplaceQuestion = std::function<bool(QWidget* owner, const QString& fileName)>;
    static bool AskToReplace(QWidget* owner, const QString& fileName);

    TSaveDialog(QStringList filters, QString defaultSuffix, Runner run = &TSaveDialog::RunFileDialog,
                ReplaceQuestion askToReplace = &TSaveDialog::AskToReplace);

    // Opens the dialog modally; true when the user confirmed a name. A refused replacement
    // opens the dialog again on that name.
    bool Execute(QWidget* owner);

    const QStringList& Filters() const { return filters_; }
    const QString& DefaultSuffix() const { return defaultSuffix_; }
    const QString& FileName() const { return fileName_; }  // empty until the first save
    const QString& Filter() const { return filter_; }      // the first entry until then
    // The name the dialog opens with: the last confirmed one, or the one whose replacement
    // the user just refused.
    const QString& StartName() const { return startName_; }
    const QString& StartFilter() const { return startFilter_; }

private:
    QString WithDefaultSuffix(const QString& fileName) const;

    Runner run_;
    ReplaceQuestion askToReplace_;
    QStringList filters_;
    QString defaultSuffix_;
    QString fileName_;
    QString filter_;
    QString startName_;
    QString startFilter_;
};

// The Source Code window: shows the source lines in Memo1 and lets the user select them,
// copy the selection, save the whole text to a file, or close (hide) the window. Created
// once, hidden, by the program's entry and kept for the whole run.
class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(const FailureReporter& failures, TSaveDialog::Runner runSaveDialog = &TSaveDialog::RunFileDialog,
                    TSaveDialog::ReplaceQuestion askToReplace = &TSaveDialog::AskToReplace, QWidget* parent = nullptr);

    TBevel* Bevel1 = nullptr;
    TBevel* Bevel2 = nullptr;
    TMemo* Memo1 = nullptr;
    TxpButton* xpButton1 = nullptr;
    TxpButton* xpButton2 = nullptr;
    TxpButton* xpButton3 = nullptr;
    TxpButton* xpButton4 = nullptr;
    TSaveDialog SaveDialog1;

    // Visible, modeless and in front, restored if it was minimized.
    void Show();

    void xpButton1Click();  // Select All
    void xpButton2Click();  // Copy
    void xpButton3Click();  // Save to File
    void xpButton4Click();  // Close

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createWindow();
    void createBevels();
    void createMemo();
    void createButtons();
    void saveToFile(const QString& fileName);

    const FailureReporter& failures_;
};
