#include "Unit2.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <span>
#include <string>

#include "Fonts.h"
#include "Pictures.h"
#include "Preview.h"
#include "TComboBox.h"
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

struct MenuRow {
    int top;
    const char* name;
    const char* caption;
    void (TForm2::*click)();
};

// In screen order: Logo Branding (Label6) stands above Frameless Popup (Label5).
constexpr MenuRow kMenu[] = {
    {8, "Label1", ">> Break Frames", &TForm2::Label1Click},
    {30, "Label2", ">> Bookmark Us!", &TForm2::Label2Click},
    {50, "Label3", ">> Email This Page", &TForm2::Label3Click},
    {70, "Label4", ">> Set Homepage", &TForm2::Label4Click},
    {90, "Label6", ">> Logo Branding", &TForm2::Label6Click},
    {110, "Label5", ">> Frameless Popup", &TForm2::Label5Click},
    {130, "Label7", ">> Browser  Entry", &TForm2::Label7Click},
    {150, "Label8", ">> Language", &TForm2::Label8Click},
    {170, "Label9", ">> Tarsio search", &TForm2::Label9Click},
    {190, "Label10", ">> Popup Page", &TForm2::Label10Click},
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

struct PanelRow {
    const char* labelNames[3];  // heading, support, description
    const char* heading;
    const char* support;
    int supportLeft;
    int descriptionHeight;
    const char* description;
    const char* buttonNames[2];  // Preview, Generate Code
    void (TForm2::*preview)();
    void (TForm2::*generate)();
    QPoint previewAt;  // Generate Code stands at the same top
    std::span<const FieldRow> fields;
};

const PanelRow kPanels[] = {
    {{"Label77", "Label78", "Label79"}, "Break Frames", "All Browsers", 288, 49,
     "If a visitor comes to your site and is looking through frames, this script will automatically make the "
     "page 'break out' of frames.",
     {"xpButton1", "xpButton2"}, &TForm2::xpButton1Click, &TForm2::xpButton2Click,
     {16, 176}, {}},
    {{"Label11", "Label12", "Label13"}, " Bookmark Us!", "Internet Explorer Only", 248, 65,
     " Allow your visitors to click one text link to quickly and easily add your site to their \"Favorites.\" "
     "(Netscape Users won't get any errors, but instead see a message reminding them to bookmark) ",
     {"xpButton3", "xpButton4"}, &TForm2::xpButton3Click, &TForm2::xpButton4Click,
     {16, 176}, kBookmarkFields},
    {{"Label16", "Label17", "Label18"}, "Email This Page", "All Browsers", 288, 65,
     "Allow your visitors to email the current page to a friend. They just enter a friend's name and email "
     "address. It will send them a link to the current web page address in an email message signed by you. "
     "Perfect!",
     {"xpButton5", "xpButton6"}, &TForm2::xpButton5Click, &TForm2::xpButton6Click,
     {16, 176}, {}},
    {{"Label19", "Label20", "Label21"}, "Set Homepage Link", "All Browsers", 288, 57,
     "Allow the visitor to set your site as their homepage with a link. This works best in Internet Explorer, "
     "but also displays the appropriate information based on browser type. ",
     {"xpButton7", "xpButton8"}, &TForm2::xpButton7Click, &TForm2::xpButton8Click,
     {16, 176}, kHomepageFields},
    {{"Label23", "Label24", "Label25"}, "Logo Branding", "All Browsers", 288, 57,
     "Have you seen the floating logo on Geocities sites? How would you like to have your own logo floating in "
     "the corner of your site? This script does just that! Awesome! ",
     {"xpButton9", "xpButton10"}, &TForm2::xpButton9Click, &TForm2::xpButton10Click,
     {16, 184}, kLogoFields},
    {{"Label31", "Label32", "Label33"}, "Frameless Popup", "All Browsers", 288, 81,
     "(IE4+) Launches a popup window without the Windows frame or titlebar. In other browsers, it launches a "
     "standard popup window. Position, width, and height are settable. Automatic closing of the window on "
     "leaving the page may also be optionally set. ! ",
     {"xpButton11", "xpButton12"}, &TForm2::xpButton11Click,
     &TForm2::xpButton12Click, {16, 176}, kFramelessFields},
    {{"Label38", "Label39", "Label40"}, " Browser-Specific Entry", "All Browsers", 288, 65,
     "If you maintain a different page for Microsoft Internet Explorer and another for Netscape browsers, you "
     "should use this script. Quite simply, it sends the right browser to the right browser-optimized page.",
     {"xpButton13", "xpButton14"}, &TForm2::xpButton13Click,
     &TForm2::xpButton14Click, {16, 176}, kBrowserFields},
    {{"Label43", "Label44", "Label45"}, "Language", "Newer Browsers", 272, 113,
     "Redirects a user to the page based on their language. For example, English language user browsers, which "
     "report the language as 'en' in most cases, can be redirected to an English page, while Spanish language "
     "user browser, which report the language as 'es' in most cases, can be sent to a separate Spanish page. You "
     "will have to modify source to setup where they are redirect to.",
     {"xpButton15", "xpButton16"}, &TForm2::xpButton15Click, &TForm2::xpButton16Click,
     {16, 176}, {}},
    {{"Label46", "Label47", "Label48"}, "Tarsio Search", "All Browsers", 288, 97,
     "This search form gives you the possibility to search the 42 most popular search engines and directories. "
     "The form is transparent, so you can paste it right on your Web site to fit your design ... and it is only "
     "one line! Having this on your page gives me people a reason to set as there homepage! ",
     {"xpButton17", "xpButton18"}, &TForm2::xpButton17Click, &TForm2::xpButton18Click,
     {24, 176}, {}},
    {{"Label49", "Label50", "Label51"}, "Popup Page", "All Browsers", 288, 33,
     "Once your page loads, after X (define below) seconds pass a pop-up window will open.",
     {"xpButton19", "xpButton20"}, &TForm2::xpButton19Click, &TForm2::xpButton20Click,
     {24, 176}, kPopupFields},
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
    MakeLabel(panel, row.labelName, row.caption, panel->font(), row.label);

    QWidget* control = nullptr;
    switch (info.kind) {
    case quorvex::FieldKind::Text:
        control = new QLineEdit(FromBytes(info.initial), panel);
        break;
    case quorvex::FieldKind::Integer: {
        auto* spin = new TSpinEdit(panel);
        spin->setText(FromBytes(info.initial));
        control = spin;
        break;
    }
    case quorvex::FieldKind::Choice:
        control = new TComboBox({"true", "false"}, FromBytes(info.initial), panel);
        break;
    }
    control->setObjectName(FromBytes(info.name));
    control->setGeometry(row.box);
    // Show a long value from its beginning, not scrolled to its end.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setCursorPosition(0);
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
        const QWidget* control = form_.FieldControl(field);
        const QString text = field == ComboBox1 ? static_cast<const TComboBox*>(control)->currentText()
                                                : static_cast<const QLineEdit*>(control)->text();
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
}

void TForm2::createBanner()
{
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(kBannerBox);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap(quorvex::BannerPicture));
}

void TForm2::createMenu()
{
    Menuepanel1 = new TPanel(TPanel::Inner::Lowered, this);
    Menuepanel1->setObjectName("Menuepanel1");
    Menuepanel1->setGeometry(kMenuBox);
    for (const MenuRow& row : kMenu) {
        auto* label = new TMenuLabel(row.caption, Menuepanel1);
        label->setObjectName(row.name);
        label->setFont(FormFont(kLargeFont));
        label->move(kMenuLeft, row.top);
        label->adjustSize();
        connect(label, &TMenuLabel::clicked, this, row.click);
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

    auto* preview = new TxpButton("Preview", panel);
    preview->setObjectName(row.buttonNames[0]);
    preview->setGeometry(QRect(row.previewAt, kPreviewSize));
    connect(preview, &TxpButton::clicked, this, row.preview);

    auto* generate = new TxpButton("Generate Code", panel);
    generate->setObjectName(row.buttonNames[1]);
    generate->setGeometry(QRect(QPoint(kGenerateLeft, row.previewAt.y()), kGenerateSize));
    connect(generate, &TxpButton::clicked, this, row.generate);

    for (const FieldRow& field : row.fields)
        fields_[std::size_t(field.field)] = MakeField(panel, field);
}

TSpinEdit* TForm2::SpinEdit(Field field) const { return qobject_cast<TSpinEdit*>(FieldControl(field)); }

void HidePanels()
{
    for (TPanel* panel : Form2->Panel)
        panel->hide();
}

void TForm2::ShowPanel(TPanel* panel)
{
    HidePanels();
    panel->show();
}

void TForm2::Label1Click() { ShowPanel(Panel[0]); }
void TForm2::Label2Click() { ShowPanel(Panel[1]); }
void TForm2::Label3Click() { ShowPanel(Panel[2]); }
void TForm2::Label4Click() { ShowPanel(Panel[3]); }
void TForm2::Label6Click() { ShowPanel(Panel[4]); }
void TForm2::Label5Click() { ShowPanel(Panel[5]); }
void TForm2::Label7Click() { ShowPanel(Panel[6]); }
void TForm2::Label8Click() { ShowPanel(Panel[7]); }
void TForm2::Label9Click() { ShowPanel(Panel[8]); }
void TForm2::Label10Click() { ShowPanel(Panel[9]); }

void TForm2::Generate(quorvex::Writer writer)
{
    writer(ControlValues(*this), Form4->Memo1->Lines);
    Form4->Show();
}

void TForm2::Preview(quorvex::Writer writer)
{
    quorvex::ShowPreview(writer, ControlValues(*this), Form4->Memo1->Lines, quorvex::OwnerWindow(winId()));
}

void TForm2::xpButton1Click() { Preview(quorvex::WriteBreakFrames); }
void TForm2::xpButton2Click() { Generate(quorvex::WriteBreakFrames); }
void TForm2::xpButton3Click() { Preview(quorvex::WriteBookmarkUs); }
void TForm2::xpButton4Click() { Generate(quorvex::WriteBookmarkUs); }
void TForm2::xpButton5Click() { Preview(quorvex::WriteEmailThisPage); }
void TForm2::xpButton6Click() { Generate(quorvex::WriteEmailThisPage); }
void TForm2::xpButton7Click() { Preview(quorvex::WriteSetHomepage); }
void TForm2::xpButton8Click() { Generate(quorvex::WriteSetHomepage); }
void TForm2::xpButton9Click() { Preview(quorvex::WriteLogoBranding); }
void TForm2::xpButton10Click() { Generate(quorvex::WriteLogoBranding); }
void TForm2::xpButton11Click() { Preview(quorvex::WriteFramelessPopup); }
void TForm2::xpButton12Click() { Generate(quorvex::WriteFramelessPopup); }
void TForm2::xpButton13Click() { Preview(quorvex::WriteBrowserEntry); }
void TForm2::xpButton14Click() { Generate(quorvex::WriteBrowserEntry); }
void TForm2::xpButton15Click() { Preview(quorvex::WriteLanguage); }
void TForm2::xpButton16Click() { Generate(quorvex::WriteLanguage); }
void TForm2::xpButton17Click() { Preview(quorvex::WriteMetasearch); }
void TForm2::xpButton18Click() { Generate(quorvex::WriteMetasearch); }
void TForm2::xpButton19Click() { Preview(quorvex::WritePopupPage); }
void TForm2::xpButton20Click() { Generate(quorvex::WritePopupPage); }

void TForm2::showEvent(QShowEvent* event)
{
    if (!shown_) {
        shown_ = true;
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

// FormClose: closing the generator window ends the program; the window itself just hides.
void TForm2::closeEvent(QCloseEvent* event)
{
    QCoreApplication::quit();
    event->accept();
}
