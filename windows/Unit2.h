#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "Fields.h"
#include "LongValue.h"
#include "Unit3.h"

class DesktopCentring;
class FailureReporter;
class TForm4;
class QFrame;
class QLabel;
class QLineEdit;
class TMenuLabel;
class TPanel;
class TSpinEdit;
class TxpButton;

// The generator window: a banner, a menu of the ten features, and one input panel per
// feature with its fields and its Preview and Generate Code buttons. Generate Code writes
// into the Source Code window (FORM4) and shows it; Preview opens the snippet through
// OPEN_BROWSER.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    // Opens a file in the browser on behalf of a window (its native handle): the preview's
    // quorvex::OpenInBrowser, or a test's recorder.
    using BrowserOpener = std::function<void(const std::string& path, std::uintptr_t owner)>;

    TForm2(TForm4& form4, const FailureReporter& failures, BrowserOpener openBrowser, QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    TPanel* Menuepanel1 = nullptr;
    std::array<TPanel*, 10> Panel{};  // Panel[0] is Panel1

    // The control behind a field: a QLineEdit, a TSpinEdit for the spin fields, a
    // QComboBox (ChoiceBox) for the choice; and the text it holds.
    QWidget* FieldControl(quorvex::Field field) const { return fields_[std::size_t(field)]; }
    QString FieldText(quorvex::Field field) const;
    TSpinEdit* SpinEdit(quorvex::Field field) const;

    // Menu handlers.
    void Label1Click();
    void Label2Click();
    void Label3Click();
    void Label4Click();
    void Label5Click();
    void Label6Click();
    void Label7Click();
    void Label8Click();
    void Label9Click();
    void Label10Click();

    // Preview (odd) and Generate Code (even) handlers, two per panel.
    void xpButton1Click();
    void xpButton2Click();
    void xpButton3Click();
    void xpButton4Click();
    void xpButton5Click();
    void xpButton6Click();
    void xpButton7Click();
    void xpButton8Click();
    void xpButton9Click();
    void xpButton10Click();
    void xpButton11Click();
    void xpButton12Click();
    void xpButton13Click();
    void xpButton14Click();
    void xpButton15Click();
    void xpButton16Click();
    void xpButton17Click();
    void xpButton18Click();
    void xpButton19Click();
    void xpButton20Click();

    // Hides Panel1 to Panel10, in that order.
    void HidePanels();

    // What a click on a panel's browser-support label (or F1 for the panel shown) opens: a
    // small box with the feature's measured result in current browsers, which Escape or a
    // click elsewhere closes. Its text is a label that takes the focus, so screen readers
    // read it out.
    QFrame* BrowserResultBox = nullptr;
    QLabel* BrowserResultText = nullptr;
    void ShowBrowserResult(QLabel* supportLabel);

protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void showEvent(QShowEvent* event) override;

private:
    void createBanner();
    void createPanel(std::size_t index);
    void createMenu();
    void createBrowserResultBox();
    void createSupportLabel(QWidget* panel, std::size_t index);

    void ShowPanel(TPanel* panel);
    void MenuClick(int number);
    void ButtonClick(int number);
    bool PanelsHoldFocus() const;
    static void FocusFirstControl(TPanel* panel);
    void createShortcuts();
    void ShowNeighbourPanel(int step);  // +1 the next feature in the menu, -1 the previous
    void Generate(quorvex::Writer writer);
    void Preview(quorvex::Writer writer);

    std::array<QWidget*, quorvex::kFieldCount> fields_{};
    LongValuePaints* longValues_;  // the window's child
    TForm4& form4_;
    const FailureReporter& failures_;
    BrowserOpener openBrowser_;
    DesktopCentring* centring_ = nullptr;
};
