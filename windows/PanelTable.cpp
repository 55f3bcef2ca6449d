/*
 * Holds as plain data what sets the ten feature panels apart: texts, positions, input fields and
 * the function that writes each snippet. The field tables come first because the panel rows below
 * refer to them, and Panels() hands out the finished list. No Field value and no label name occurs
 * twice in these tables, so either one points to a single place.
 */
#include "PanelTable.h"

namespace quorvex::panels {
namespace {

using enum quorvex::Field;

// Each panel's fields, in its tab order.
constexpr FieldRow kBookmarkFields[] = {
    {Edit1, "Label14", "URL to bookmark", {16, 112}, {112, 108, 241, 21}},
    {Edit2, "Label15", "Name of your site:", {16, 140}, {112, 136, 241, 21}},
};
// The caption is too long to stand beside its field, so it sits above it, at 96 against 112. The
// field starts further left to make use of the width and ends at 32 + 305 = 337.
constexpr FieldRow kHomepageFields[] = {
    {Edit3, "Label22", "Link for them to set as homepage", {16, 96}, {32, 112, 305, 21}},
};
// Row order sets the tab order, not the position on the panel: the two spin boxes at 160 come
// before Edit6, which stands above them at 136. Sorting these rows by position would change how
// the Tab key moves.
constexpr FieldRow kLogoFields[] = {
    {Edit4, "Label26", "Mouseover::", {16, 92}, {96, 88, 241, 21}},
    {Edit5, "Label27", "Link for logo:", {16, 114}, {96, 112, 241, 21}},
    {SpinEdit1, "Label28", "Logo Width", {64, 164}, {128, 160, 57, 22}},
    {SpinEdit2, "Label29", "Logo Height", {208, 164}, {280, 160, 57, 22}},
    {Edit6, "Label30", "URL to image:", {16, 136}, {96, 136, 241, 21}},
};
// The last three fields share one line. Each caption starts 15 after the field before it ends: 64
// + 49 = 113, then 128; 168 + 49 = 217, then 232. Widening a field means moving those to its
// right.
constexpr FieldRow kFramelessFields[] = {
    {Edit7, "Label34", "URL to open:", {24, 124}, {96, 120, 241, 21}},
    {Edit8, "Label35", "Width:", {24, 152}, {64, 148, 49, 21}},
    {Edit9, "Label36", "Height:", {128, 152}, {168, 148, 49, 21}},
    {ComboBox1, "Label37", "AutoClose:", {232, 152}, {288, 148, 49, 21}},
};
// Both fields start at 152, clear of the longer caption that begins at 24, and so are narrower
// than most address fields here.
constexpr FieldRow kBrowserFields[] = {
    {Edit10, "Label41", "Internet Explorer goes to -", {24, 108}, {152, 104, 193, 21}},
    {Edit11, "Label42", "Netscape goes to -", {24, 136}, {152, 132, 193, 21}},
};
// The seconds field at 136 follows the address in tab order, ahead of width and height, although
// those two stand above it at 112.
constexpr FieldRow kPopupFields[] = {
    {Edit12, "Label52", "URL to open:", {24, 90}, {96, 88, 241, 21}},
    {Edit13, "Label53", "Seconds to wait:", {8, 140}, {96, 136, 49, 21}},
    {Edit14, "Label54", "Width:", {56, 116}, {96, 112, 49, 21}},
    {Edit15, "Label55", "Height:", {176, 116}, {216, 112, 49, 21}},
};

// Rows are filled by position, so two neighbouring texts swapped by mistake can still compile. The
// first number is not the row's place: the fifth row carries 6 and the sixth 5, so do not use it
// as an index into this array. An empty last list marks a panel without input fields. The point
// before that list lies below the fields: the logo panel's spin boxes end at 160 + 22 = 182, hence
// 184 there, where the other rows have 176.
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

}  // namespace

// The span carries the row count, so a caller can loop without a separate constant. It only refers
// to the static array, which stays in place until the program ends.
std::span<const PanelRow> Panels() { return kPanels; }

}  // namespace quorvex::panels
