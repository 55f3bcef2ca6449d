#include "Unit2.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <span>
#include <string>
#include <utility>

#include "Application.h"
#include "ChoiceBox.h"
#include "Compatibility.h"
#include "DesktopCentring.h"
#include "Fonts.h"
#include "PanelTable.h"
#include "LongValue.h"
#include "Pictures.h"
#include "Preview.h"
#include "TMemo.h"
#include "TMenuLabel.h"
#include "TPanel.h"
#include "TSpinEdit.h"
#include "TxpButton.h"
#include "Unit4.h"

namespace {

using quorvex::Field;
using namespace quorvex::panels;

constexpr QSize kClientSize(538, 249);
constexpr QRect kBannerBox(0, 0, 537, 33);
constexpr QRect kMenuBox(0, 36, 161, 213);
constexpr QRect kPanelBox(168, 36, 369, 213);
constexpr int kSmallFont = 11;
constexpr int kLargeFont = 13;
constexpr int kSupportTop = 10;
constexpr int kResultBoxWidth = 280;

// The named click handlers in number order: kButtonClicks[n - 1] is xpButtonNClick and
// kLabelClicks[n - 1] is LabelNClick.
constexpr void (TForm2::*kButtonClicks[])() = {
    &TForm2::xpButton1Click,  &TForm2::xpButton2Click,  &TForm2::xpButton3Click,  &TForm2::xpButton4Click,
    &TForm2::xpButton5Click,  &TForm2::xpButton6Click,  &TForm2::xpButton7Click,  &TForm2::xpButton8Click,
    &TForm2::xpButton9Click,  &TForm2::xpButton10Click, &TForm2::xpButton11Click, &TForm2::xpButton12Click,
    &TForm2::xpButton13Click, &TForm2::xpButton14Click, &TForm2::xpButton15Click, &TForm2::xpButton16Click,
    &TForm2::xpButton17Click, &TForm2::xpButton18Click, &TForm2::xpButton19Click, &TForm2::xpButton20Click,
};
constexpr void (TForm2::*kLabelClicks[])() = {
    &TForm2::Label1Click, &TForm2::Label2Click, &TForm2::Label3Click, &TForm2::Label4Click, &TForm2::Label5Click,
    &TForm2::Label6Click, &TForm2::Label7Click, &TForm2::Label8Click, &TForm2::Label9Click, &TForm2::Label10Click,
};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->move(at);
    label->adjustSize();
    return label;
}

QString FromBytes(std::string_view bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

// A field's label and control, the control holding the field's initial text.
QWidget* MakeField(QWidget* panel, const FieldRow& row, LongValuePaints& longValues)
{
    const quorvex::FieldInfo& info = quorvex::Info(row.field);
    QLabel* label = MakeLabel(panel, row.labelName, row.caption, panel->font(), row.label);

    QWidget* control = nullptr;
    QLineEdit* text = nullptr;  // where the control keeps its text
    switch (info.kind) {
    case quorvex::FieldKind::Text:
        control = text = new QLineEdit(FromBytes(info.initial), panel);
        break;
    case quorvex::FieldKind::Integer:
        control = text = new TSpinEdit(panel);
        text->setText(FromBytes(info.initial));
        break;
    case quorvex::FieldKind::Choice: {
        auto* choice = new ChoiceBox({"true", "false"}, FromBytes(info.initial), panel);
        control = choice;
        text = choice->lineEdit();
        break;
    }
    }
    control->setObjectName(FromBytes(info.name));
    control->setGeometry(row.box);
    // A field is read as its whole text, so a long pasted value must arrive whole.
    text->setMaxLength(std::numeric_limits<int>::max());
    longValues.Watch(*text, *control);
    label->setBuddy(control);  // names the field for screen readers; no caption has a mnemonic
    // Show a long value from its beginning, not scrolled to its end.
    text->setCursorPosition(0);
    return control;
}

// The fields as the writers see them: the controls' current texts in UTF-8, never in the local
// 8-bit encoding (Windows' ANSI code page), so that a snippet has the same bytes everywhere.
class ControlValues final : public quorvex::FieldValues {
public:
    explicit ControlValues(const TForm2& form)
        : form_(form)
    {
    }

    std::string_view Text(Field field) const override
    {
        const QString text = form_.FieldText(field);
        std::string& bytes = bytes_[std::size_t(field)];
        bytes = text.toUtf8().toStdString();
        return bytes;
    }

private:
    const TForm2& form_;
    mutable std::array<std::string, quorvex::kFieldCount> bytes_;
};

}  // namespace

TForm2::TForm2(TForm4& form4, const FailureReporter& failures, BrowserOpener openBrowser, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , longValues_(new LongValuePaints(*this))
    , form4_(form4)
    , failures_(failures)
    , openBrowser_(std::move(openBrowser))
{
    setObjectName("Form2");
    setWindowTitle("Quorvex");
    setFont(FormFont(kSmallFont));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFixedSize(kClientSize);

    createBanner();
    // Creation order is the tab order: Panel1, then the menu, then Panel2 to Panel10.
    createPanel(0);
    createMenu();
    for (std::size_t i = 1; i < Panel.size(); ++i)
        createPanel(i);
    Panel[0]->show();
    createBrowserResultBox();
    createShortcuts();
    centring_ = new DesktopCentring(*this);
}

void TForm2::createBanner()
{
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(kBannerBox);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(quorvex::BannerPicture(devicePixelRatio()));
    Image1->setAccessibleName(quorvex::TitleArtworkText);
}

void TForm2::createMenu()
{
    Menuepanel1 = new TPanel(TPanel::Inner::Lowered, this);
    Menuepanel1->setObjectName("Menuepanel1");
    Menuepanel1->setGeometry(kMenuBox);
    for (const PanelRow& panel : Panels()) {
        const MenuRow& row = panel.menu;
        auto* label = new TMenuLabel(row.caption, Menuepanel1);
        label->setObjectName(QStringLiteral("Label%1").arg(row.number));
        label->setFont(FormFont(kLargeFont));
        label->move(kMenuLeft, row.top);
        label->adjustSize();
        connect(label, &TMenuLabel::clicked, this, Reported(failures_, this, kLabelClicks[row.number - 1]));
    }
}

void TForm2::createPanel(std::size_t index)
{
    const PanelRow& row = Panels()[index];
    auto* panel = new TPanel(TPanel::Inner::None, this);
    panel->setObjectName(QStringLiteral("Panel%1").arg(index + 1));
    panel->setGeometry(kPanelBox);
    panel->hide();
    Panel[index] = panel;

    MakeLabel(panel, row.labelNames[0], row.heading, FormFont(kLargeFont, QFont::Bold), {8, 8});
    createSupportLabel(panel, index);
    QLabel* description = MakeLabel(panel, row.labelNames[2], row.description, FormFont(kLargeFont), {16, 32});
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setFixedSize(345, row.descriptionHeight);

    const std::size_t previewNumber = 2 * index + 1;
    auto* preview = new TxpButton("Preview", panel);
    preview->setObjectName(QStringLiteral("xpButton%1").arg(previewNumber));
    preview->setGeometry(QRect(row.previewAt, kPreviewSize));
    connect(preview, &TxpButton::clicked, this, Reported(failures_, this, kButtonClicks[previewNumber - 1]));

    auto* generate = new TxpButton("Generate Code", panel);
    generate->setObjectName(QStringLiteral("xpButton%1").arg(previewNumber + 1));
    generate->setGeometry(QRect(QPoint(kGenerateLeft, row.previewAt.y()), kGenerateSize));
    connect(generate, &TxpButton::clicked, this, Reported(failures_, this, kButtonClicks[previewNumber]));

    for (const FieldRow& field : row.fields)
        fields_[std::size_t(field.field)] = MakeField(panel, field, *longValues_);
}

// The support label keeps the words it was written with for the browsers of its time; what
// current browsers do, as measured, is its tooltip, its description for screen readers, and
// the box a click opens. It stays out of the tab order: F1 reaches it from the keyboard.
void TForm2::createSupportLabel(QWidget* panel, std::size_t index)
{
    const PanelRow& row = Panels()[index];
    const auto feature = std::find_if(quorvex::Catalogue().begin(), quorvex::Catalogue().end(),
                                      [&](const quorvex::Feature& f) { return f.write == row.writer; });
    const QString result = FromBytes(quorvex::BrowserResultText(feature->key));

    auto* label = new TMenuLabel(row.support, panel);
    label->setObjectName(row.labelNames[1]);
    label->setFont(FormFont(kSmallFont, QFont::Normal, true));
    label->move(row.supportLeft, kSupportTop);
    label->adjustSize();
    // As rich text, so that a tooltip this long wraps.
    label->setToolTip("<p>" + result.toHtmlEscaped() + "</p>");
    label->setAccessibleDescription(result);
    connect(label, &TMenuLabel::clicked, this, Reported(failures_, this, [this, label] { ShowBrowserResult(label); }));
}

// Qt's popup closes on Escape and on a click elsewhere, and gives the focus back.
void TForm2::createBrowserResultBox()
{
    BrowserResultBox = new QFrame(this, Qt::Popup);
    BrowserResultBox->setObjectName("BrowserResultBox");
    BrowserResultBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    BrowserResultBox->setBackgroundRole(QPalette::ToolTipBase);
    BrowserResultBox->setForegroundRole(QPalette::ToolTipText);
    BrowserResultBox->setAutoFillBackground(true);
    BrowserResultText = new QLabel(BrowserResultBox);
    BrowserResultText->setObjectName("BrowserResultText");
    BrowserResultText->setTextFormat(Qt::PlainText);
    BrowserResultText->setWordWrap(true);
    BrowserResultText->setForegroundRole(QPalette::ToolTipText);
    BrowserResultText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    BrowserResultText->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(BrowserResultBox);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(BrowserResultText);
    BrowserResultBox->setFixedWidth(kResultBoxWidth);
}

// Under the label, its right edge under the label's, and on the screen.
void TForm2::ShowBrowserResult(QLabel* supportLabel)
{
    BrowserResultText->setText(supportLabel->accessibleDescription());
    // Only as high as the wrapped text needs at the box's width.
    QRect box(QPoint(), QSize(kResultBoxWidth, BrowserResultBox->heightForWidth(kResultBoxWidth)));
    box.moveTopRight(supportLabel->mapToGlobal(supportLabel->rect().bottomRight() + QPoint(0, 2)));
    if (const QScreen* screen = supportLabel->screen()) {
        const QRect room = screen->availableGeometry();
        box.moveLeft(std::clamp(box.left(), room.left(), std::max(room.left(), room.right() - box.width() + 1)));
        box.moveTop(std::clamp(box.top(), room.top(), std::max(room.top(), room.bottom() - box.height() + 1)));
    }
    BrowserResultBox->setGeometry(box);
    BrowserResultText->setFocus(Qt::PopupFocusReason);
    BrowserResultBox->show();
}

TSpinEdit* TForm2::SpinEdit(Field field) const { return qobject_cast<TSpinEdit*>(FieldControl(field)); }

QString TForm2::FieldText(Field field) const
{
    const QWidget* control = FieldControl(field);
    if (const auto* choice = qobject_cast<const QComboBox*>(control))
        return choice->currentText();
    return static_cast<const QLineEdit*>(control)->text();
}

void TForm2::HidePanels()
{
    for (TPanel* panel : Panel)
        panel->hide();
}

void TForm2::ShowPanel(TPanel* panel)
{
    const bool focusHidden = PanelsHoldFocus();
    HidePanels();
    panel->show();
    if (focusHidden)
        FocusFirstControl(panel);
}

// Hiding the panel that holds the focus would leave it on a control nobody sees.
bool TForm2::PanelsHoldFocus() const
{
    const QWidget* focus = focusWidget();
    return !focus || std::any_of(Panel.begin(), Panel.end(), [&](const TPanel* p) { return p->isAncestorOf(focus); });
}

void TForm2::FocusFirstControl(TPanel* panel)
{
    for (QWidget* w = panel->nextInFocusChain(); w != panel; w = w->nextInFocusChain()) {
        if (panel->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(panel)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// The menu labels take no focus, so these keys change the feature: Ctrl+Page Down and
// Ctrl+Page Up, as in tabbed windows, in menu order and wrapping around.
void TForm2::createShortcuts()
{
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this), &QShortcut::activated, this,
            [this] { ShowNeighbourPanel(1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this), &QShortcut::activated, this,
            [this] { ShowNeighbourPanel(-1); });
    // F1, help on the feature shown: what a click on its browser-support label opens.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [this] {
        for (std::size_t i = 0; i < Panel.size(); ++i)
            if (!Panel[i]->isHidden())
                ShowBrowserResult(Panel[i]->findChild<QLabel*>(Panels()[i].labelNames[1]));
    });
}

void TForm2::ShowNeighbourPanel(int step)
{
    const auto shown = std::find_if(Panel.begin(), Panel.end(), [](const TPanel* p) { return !p->isHidden(); });
    const int count = int(Panel.size());
    const int current = shown == Panel.end() ? 0 : int(shown - Panel.begin());
    ShowPanel(Panel[std::size_t(((current + step) % count + count) % count)]);
}

// The menu label numbered n shows the panel whose row names it.
void TForm2::MenuClick(int number)
{
    for (std::size_t i = 0; i < Panels().size(); ++i)
        if (Panels()[i].menu.number == number)
            ShowPanel(Panel[i]);
}

void TForm2::Label1Click() { MenuClick(1); }
void TForm2::Label2Click() { MenuClick(2); }
void TForm2::Label3Click() { MenuClick(3); }
void TForm2::Label4Click() { MenuClick(4); }
void TForm2::Label5Click() { MenuClick(5); }
void TForm2::Label6Click() { MenuClick(6); }
void TForm2::Label7Click() { MenuClick(7); }
void TForm2::Label8Click() { MenuClick(8); }
void TForm2::Label9Click() { MenuClick(9); }
void TForm2::Label10Click() { MenuClick(10); }

void TForm2::Generate(quorvex::Writer writer)
{
    writer(ControlValues(*this), form4_.Memo1->Lines);
    form4_.Show();
}

void TForm2::Preview(quorvex::Writer writer)
{
    quorvex::ShowPreview(writer, ControlValues(*this), form4_.Memo1->Lines, quorvex::OwnerWindow(winId()), openBrowser_);
}

// Button n belongs to panel (n + 1) / 2: odd numbers preview its snippet, even ones generate it.
void TForm2::ButtonClick(int number)
{
    const PanelRow& row = Panels()[std::size_t(number - 1) / 2];
    if (number % 2 == 1)
        Preview(row.writer);
    else
        Generate(row.writer);
}

void TForm2::xpButton1Click() { ButtonClick(1); }
void TForm2::xpButton2Click() { ButtonClick(2); }
void TForm2::xpButton3Click() { ButtonClick(3); }
void TForm2::xpButton4Click() { ButtonClick(4); }
void TForm2::xpButton5Click() { ButtonClick(5); }
void TForm2::xpButton6Click() { ButtonClick(6); }
void TForm2::xpButton7Click() { ButtonClick(7); }
void TForm2::xpButton8Click() { ButtonClick(8); }
void TForm2::xpButton9Click() { ButtonClick(9); }
void TForm2::xpButton10Click() { ButtonClick(10); }
void TForm2::xpButton11Click() { ButtonClick(11); }
void TForm2::xpButton12Click() { ButtonClick(12); }
void TForm2::xpButton13Click() { ButtonClick(13); }
void TForm2::xpButton14Click() { ButtonClick(14); }
void TForm2::xpButton15Click() { ButtonClick(15); }
void TForm2::xpButton16Click() { ButtonClick(16); }
void TForm2::xpButton17Click() { ButtonClick(17); }
void TForm2::xpButton18Click() { ButtonClick(18); }
void TForm2::xpButton19Click() { ButtonClick(19); }
void TForm2::xpButton20Click() { ButtonClick(20); }

void TForm2::showEvent(QShowEvent* event)
{
    centring_->WindowShown();
    QWidget::showEvent(event);
}

// FormClose: closing the generator window ends the program; the window itself just hides.
void TForm2::closeEvent(QCloseEvent* event)
{
    QCoreApplication::quit();
    event->accept();
}
