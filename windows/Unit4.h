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
// the last confirmed save; a cancelled one changes nothing.
class TSaveDialog {
public:
    // How the dialog is put to the user: by default the system's save dialog, which asks
    // before it replaces a file. Tests answer it without a modal dialog.
    using Runner = std::function<std::optional<SaveChoice>(QWidget* owner, const TSaveDialog& dialog)>;
    static std::optional<SaveChoice> RunFileDialog(QWidget* owner, const TSaveDialog& dialog);

    TSaveDialog(QStringList filters, QString defaultSuffix, Runner run = &TSaveDialog::RunFileDialog);

    // Opens the dialog modally; true when the user confirmed a name.
    bool Execute(QWidget* owner);

    const QStringList& Filters() const { return filters_; }
    const QString& DefaultSuffix() const { return defaultSuffix_; }
    const QString& FileName() const { return fileName_; }  // empty until the first save
    const QString& Filter() const { return filter_; }      // the first entry until then

private:
    Runner run_;
    QStringList filters_;
    QString defaultSuffix_;
    QString fileName_;
    QString filter_;
};

// The Source Code window: shows the source lines in Memo1 and lets the user select them,
// copy the selection, save the whole text to a file, or close (hide) the window. Created
// once, hidden, by the program's entry and kept for the whole run.
class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(const FailureReporter& failures, TSaveDialog::Runner runSaveDialog = &TSaveDialog::RunFileDialog,
                    QWidget* parent = nullptr);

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

    const FailureReporter& failures_;
};
