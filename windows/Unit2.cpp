#include "Unit2.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <span>
#include <string>

#include "Application.h"
#include "ChoiceBox.h"
#include "Fonts.h"
#include "Pictures.h"
#include "Preview.h"
#include "TMemo.h"
#include "TMenuLabel.h"
#include "TPanel.h"
#include "TSpinEdit.h"
#include "TxpButton.h"
#include "Unit4.h"

TForm2* Form2 = nullptr;

namespace {

using quorvex::Field;
using enum quorvex::Field;

constexpr QSize kClientSize(538, 249);
constexpr QRect kBannerBox(0, 0, 537, 33);
constexpr QRect kMenuBox(0, 36, 161, 213);
constexpr QRect kPanelBox(168, 36, 369, 213);
constexpr int kSmallFont = 11;
constexpr int kLargeFont = 13;

// A panel's entry in the menu: its label's number (6 for Label6), top and caption.
struct MenuRow {
    int number;
    int top;
    const char* caption;
};
constexpr int kMenuLeft = 16;

struct FieldRow {
    Field field;
    const char* labelName;
    const char* caption;
    QPoint label;
    QRect box;
};

// Each panel's fields, in its tab order.
constexpr FieldRow kBookmarkFields[] = {
    {Edit1, "Label14", "URL to bookmark", {16, 112}, {112, 108, 241, 21}},
    {Edit2, "Label15", "Name of your site:", {16, 140}, {112, 136, 241, 21}},
};
constexpr FieldRow kHomepageFields[] = {
    {Edit3, "Label22", "Link for them to set as homepage", {16, 96}, {32, 112, 305, 21}},
};
constexpr FieldRow kLogoFields[] = {
    {Edit4, "Label26", "Mouseover::", {16, 92}, {96, 88, 241, 21}},
    {Edit5, "Label27", "Link for logo:", {16, 114}, {96, 112, 241, 21}},
    {SpinEdit1, "Label28", "Logo Width", {64, 164}, {128, 160, 57, 22}},
    {SpinEdit2, "Label29", "Logo Height", {208, 164}, {280, 160, 57, 22}},
    {Edit6, "Label30", "URL to image:", {16, 136}, {96, 136, 241, 21}},
};
constexpr FieldRow kFramelessFields[] = {
    {Edit7, "Label34", "URL to open:", {24, 124}, {96, 120, 241, 21}},
    {Edit8, "Label35", "Width:", {24, 152}, {64, 148, 49, 21}},
    {Edit9, "Label36", "Height:", {128, 152}, {168, 148, 49, 21}},
    {ComboBox1, "Label37", "AutoClose:", {232, 152}, {288, 148, 49, 21}},
};
constexpr FieldRow kBrowserFields[] = {
    {Edit10, "Label41", "Internet Explorer goes to -", {24, 108}, {152, 104, 193, 21}},
    {Edit11, "Label42", "Netscape goes to -", {24, 136}, {152, 132, 193, 21}},
};
constexpr FieldRow kPopupFields[] = {
    {Edit12, "Label52", "URL to open:", {24, 90}, {96, 88, 241, 21}},
    {Edit13, "Label53", "Seconds to wait:", {8, 140}, {96, 136, 49, 21}},
    {Edit14, "Label54", "Width:", {56, 116}, {96, 112, 49, 21}},
    {Edit15, "Label55", "Height:", {176, 116}, {216, 112, 49, 21}},
};

// A panel with its menu entry and the writer that both its buttons run. Panel n (from 1)
// holds xpButton(2n-1), Preview, and xpButton(2n), Generate Code.
struct PanelRow {
    MenuRow menu;
    quorvex::Writer writer;
    const char* labelNames[3];  // heading, support, description
    const char* heading;
    const char* support;
    int supportLeft;
    int descriptionHeight;
    const char* description;
    QPoint previewAt;  // Generate Code stands at the same top
    std::span<const FieldRow> fields;
};

// In panel order, which is the menu's screen order: Logo Branding (Label6, Panel5) stands
// above Frameless Popup (Label5, Panel6).
const PanelRow kPanels[] = {
    {{1, 8, ">> Break Frames"}, quorvex::WriteBreakFrames,
     {"Label77", "Label78", "Label79"}, "Break Frames", "All Browsers", 288, 49,
     "If a visitor comes to your site and is looking through frames, this script will automatically make the "
     "page 'break out' of frames.",
     {16, 176}, {}},
    {{2, 30, ">> Bookmark Us!"}, quorvex::WriteBookmarkUs,
     {"Label11", "Label12", "Label13"}, " Bookmark Us!", "Internet Explorer Only", 248, 65,
     " Allow your visitors to click one text link to quickly and easily add your site to their \"Favorites.\" "
     "(Netscape Users won't get any errors, but instead see a message reminding them to bookmark) ",
     {16, 176}, kBookmarkFields},
    {{3, 50, ">> Email This Page"}, quorvex::WriteEmailThisPage,
     {"Label16", "Label17", "Label18"}, "Email This Page", "All Browsers", 288, 65,
     "Allow your visitors to email the current page to a friend. They just enter a friend's name and email "
     "address. It will send them a link to the current web page address in an email message signed by you. "
     "Perfect!",
     {16, 176}, {}},
    {{4, 70, ">> Set Homepage"}, quorvex::WriteSetHomepage,
     {"Label19", "Label20", "Label21"}, "Set Homepage Link", "All Browsers", 288, 57,
     "Allow the visitor to set your site as their homepage with a link. This works best in Internet Explorer, "
     "but also displays the appropriate information based on browser type. ",
     {16, 176}, kHomepageFields},
    {{6, 90, ">> Logo Branding"}, quorvex::WriteLogoBranding,
     {"Label23", "Label24", "Label25"}, "Logo Branding", "All Browsers", 288, 57,
     "Have you seen the floating logo on Geocities sites? How would you like to have your own logo floating in "
     "the corner of your site? This script does just that! Awesome! ",
     {16, 184}, kLogoFields},
    {{5, 110, ">> Frameless Popup"}, quorvex::WriteFramelessPopup,
     {"Label31", "Label32", "Label33"}, "Frameless Popup", "All Browsers", 288, 81,
     "(IE4+) Launches a popup window without the Windows frame or titlebar. In other browsers, it launches a "
     "standard popup window. Position, width, and height are settable. Automatic closing of the window on "
     "leaving the page may also be optionally set. ! ",
     {16, 176}, kFramelessFields},
    {{7, 130, ">> Browser  Entry"}, quorvex::WriteBrowserEntry,
     {"Label38", "Label39", "Label40"}, " Browser-Specific Entry", "All Browsers", 288, 65,
     "If you maintain a different page for Microsoft Internet Explorer and another for Netscape browsers, you "
     "should use this script. Quite simply, it sends the right browser to the right browser-optimized page.",
     {16, 176}, kBrowserFields},
    {{8, 150, ">> Language"}, quorvex::WriteLanguage,
     {"Label43", "Label44", "Label45"}, "Language", "Newer Browsers", 272, 113,
     "Redirects a user to the page based on their language. For example, English language user browsers, which "
     "report the language as 'en' in most cases, can be redirected to an English page, while Spanish language "
     "user browser, which report the language as 'es' in most cases, can be sent to a separate Spanish page. You "
     "will have to modify source to setup where they are redirect to.",
     {16, 176}, {}},
    {{9, 170, ">> Tarsio search"}, quorvex::WriteMetasearch,
     {"Label46", "Label47", "Label48"}, "Tarsio Search", "All Browsers", 288, 97,
     "This search form gives you the possibility to search the 42 most popular search engines and directories. "
     "The form is transparent, so you can paste it right on your Web site to fit your design ... and it is only "
     "one line! Having this on your page gives me people a reason to set as there homepage! ",
     {24, 176}, {}},
    {{10, 190, ">> Popup Page"}, quorvex::WritePopupPage,
     {"Label49", "Label50", "Label51"}, "Popup Page", "All Browsers", 288, 33,
     "Once your page loads, after X (define below) seconds pass a pop-up window will open.",
     {24, 176}, kPopupFields},
};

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

constexpr QSize kPreviewSize(89, 25);
constexpr int kGenerateLeft = 264;
constexpr QSize kGenerateSize(91, 25);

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

QString FromBytes(std::string_view bytes) { return QString::fromLocal8Bit(bytes.data(), qsizetype(bytes.size())); }

// A field's label and control, the control holding the field's initial text.
QWidget* MakeField(QWidget* panel, const FieldRow& row)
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
    label->setBuddy(control);  // names the field for screen readers; no caption has a mnemonic
    // Show a long value from its beginning, not scrolled to its end.
    text->setCursorPosition(0);
    return control;
}

// The fields as the writers see them: the controls' current texts, as 8-bit text of the
// system code page.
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
        bytes = text.toLocal8Bit().toStdString();
        return bytes;
    }

private:
    const TForm2& form_;
    mutable std::array<std::string, quorvex::kFieldCount> bytes_;
};

}  // namespace

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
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
    createShortcuts();

    awaitFrame_.setInterval(10);
    connect(&awaitFrame_, &QTimer::timeout, this, &TForm2::AwaitFrame);
}

void TForm2::createBanner()
{
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(kBannerBox);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(quorvex::BannerPicture());
    Image1->setAccessibleName(quorvex::TitleArtworkText);
}

void TForm2::createMenu()
{
    Menuepanel1 = new TPanel(TPanel::Inner::Lowered, this);
    Menuepanel1->setObjectName("Menuepanel1");
    Menuepanel1->setGeometry(kMenuBox);
    for (const PanelRow& panel : kPanels) {
        const MenuRow& row = panel.menu;
        auto* label = new TMenuLabel(row.caption, Menuepanel1);
        label->setObjectName(QStringLiteral("Label%1").arg(row.number));
        label->setFont(FormFont(kLargeFont));
        label->move(kMenuLeft, row.top);
        label->adjustSize();
        connect(label, &TMenuLabel::clicked, this, Reported(this, kLabelClicks[row.number - 1]));
    }
}

void TForm2::createPanel(std::size_t index)
{
    const PanelRow& row = kPanels[index];
    auto* panel = new TPanel(TPanel::Inner::None, this);
    panel->setObjectName(QStringLiteral("Panel%1").arg(index + 1));
    panel->setGeometry(kPanelBox);
    panel->hide();
    Panel[index] = panel;

    MakeLabel(panel, row.labelNames[0], row.heading, FormFont(kLargeFont, QFont::Bold), {8, 8});
    MakeLabel(panel, row.labelNames[1], row.support, FormFont(kSmallFont, QFont::Normal, true), {row.supportLeft, 10});
    QLabel* description = MakeLabel(panel, row.labelNames[2], row.description, FormFont(kLargeFont), {16, 32});
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setFixedSize(345, row.descriptionHeight);

    const std::size_t previewNumber = 2 * index + 1;
    auto* preview = new TxpButton("Preview", panel);
    preview->setObjectName(QStringLiteral("xpButton%1").arg(previewNumber));
    preview->setGeometry(QRect(row.previewAt, kPreviewSize));
    connect(preview, &TxpButton::clicked, this, Reported(this, kButtonClicks[previewNumber - 1]));

    auto* generate = new TxpButton("Generate Code", panel);
    generate->setObjectName(QStringLiteral("xpButton%1").arg(previewNumber + 1));
    generate->setGeometry(QRect(QPoint(kGenerateLeft, row.previewAt.y()), kGenerateSize));
    connect(generate, &TxpButton::clicked, this, Reported(this, kButtonClicks[previewNumber]));

    for (const FieldRow& field : row.fields)
        fields_[std::size_t(field.field)] = MakeField(panel, field);
}

TSpinEdit* TForm2::SpinEdit(Field field) const { return qobject_cast<TSpinEdit*>(FieldControl(field)); }

QString TForm2::FieldText(Field field) const
{
    const QWidget* control = FieldControl(field);
    if (const auto* choice = qobject_cast<const QComboBox*>(control))
        return choice->currentText();
    return static_cast<const QLineEdit*>(control)->text();
}

void HidePanels()
{
    for (TPanel* panel : Form2->Panel)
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
    for (std::size_t i = 0; i < std::size(kPanels); ++i)
        if (kPanels[i].menu.number == number)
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
    writer(ControlValues(*this), Form4->Memo1->Lines);
    Form4->Show();
}

void TForm2::Preview(quorvex::Writer writer)
{
    quorvex::ShowPreview(writer, ControlValues(*this), Form4->Memo1->Lines, quorvex::OwnerWindow(winId()));
}

// Button n belongs to panel (n + 1) / 2: odd numbers preview its snippet, even ones generate it.
void TForm2::ButtonClick(int number)
{
    const PanelRow& row = kPanels[std::size_t(number - 1) / 2];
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

// Centres the frame, the client area and the window manager's border and caption, on the
// desktop, as far as the frame is known yet.
void TForm2::CentreOnDesktop()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    // The platform window knows the frame as soon as the window manager has set it; the
    // widget's own frame geometry may still hold what it read before.
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    QRect frame = QRect(QPoint(), size()).marginsAdded(margins);
    frame.moveCenter(screen->availableGeometry().center());
    // Placed by its client area, which means the same to every window manager; a frame
    // position is read differently before and after the frame is known.
    const QPoint client = frame.topLeft() + QPoint(margins.left(), margins.top());
    if (windowHandle())
        windowHandle()->setPosition(client);
    else
        move(client);
}

bool TForm2::FrameKnown() const { return windowHandle() && !windowHandle()->frameMargins().isNull(); }

void TForm2::showEvent(QShowEvent* event)
{
    if (!shown_) {
        shown_ = true;
        CentreOnDesktop();
        // Under X11 the frame exists only once the window manager has reparented the window,
        // after this; centre again as soon as it is there. Without a window manager there is
        // none, and after a while the first centring stands.
        if (!FrameKnown())
            awaitFrame_.start();
    }
    QWidget::showEvent(event);
}

void TForm2::AwaitFrame()
{
    if (FrameKnown() || ++framePolls_ >= kFramePolls) {
        awaitFrame_.stop();
        CentreOnDesktop();
    }
}

// FormClose: closing the generator window ends the program; the window itself just hides.
void TForm2::closeEvent(QCloseEvent* event)
{
    QCoreApplication::quit();
    event->accept();
}
