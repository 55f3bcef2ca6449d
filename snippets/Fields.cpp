/*
 * Holds the table of input fields with their initial texts, and reads the numbers typed into them.
 * A FieldSet starts from the table's initial texts and keeps each field's current text under the
 * field's enum value. Numbers stay text until SpinNumber parses them, in decimal or hexadecimal,
 * into a signed 32-bit value or nothing.
 */
#include "Fields.h"

namespace quorvex {

namespace {

using enum Field;
using enum FieldKind;

// Initial values follow SiteAddress and LogoSiteAddress (Addresses.h); the core tests hold
// the two in step.
const std::array<FieldInfo, kFieldCount> kFields{{
    {Edit1, "Edit1", "url", Text, "address to bookmark", "http://www.example.com"},
    {Edit2, "Edit2", "title", Text, "name of the site", "My cool site"},
    {Edit3, "Edit3", "url", Text, "address to set as homepage", "http://www.example.com"},
    {Edit4, "Edit4", "status", Text, "status-bar text shown on mouse-over of the logo",
     "Click here for current specials"},
    {Edit5, "Edit5", "link", Text, "address the logo links to", "http://www.example.org/specials/"},
    {Edit6, "Edit6", "image", Text, "address of the logo picture", "http://www.example.org/logo.jpg"},
    {SpinEdit1, "SpinEdit1", "width", Integer, "logo width in pixels", "235"},
    {SpinEdit2, "SpinEdit2", "height", Integer, "logo height in pixels", "19"},
    {Edit7, "Edit7", "url", Text, "address to open in the frameless popup", "http://www.example.com"},
    {Edit8, "Edit8", "width", Text, "frameless popup width", "500"},
    {Edit9, "Edit9", "height", Text, "frameless popup height", "600"},
    {ComboBox1, "ComboBox1", "autoclose", Choice,
     "close the popup when the launching page is left (true or false)", "true"},
    {Edit10, "Edit10", "ie-page", Text, "page for Internet Explorer", "http://www.example.com/ie.html"},
    {Edit11, "Edit11", "other-page", Text, "page for Netscape and all other browsers",
     "http://www.example.com/netscape.html"},
    {Edit12, "Edit12", "url", Text, "address of the popup page", "http://www.example.com/popup.html"},
    {Edit13, "Edit13", "seconds", Text, "seconds to wait before the popup opens", "5"},
    {Edit14, "Edit14", "width", Text, "popup page width", "500"},
    {Edit15, "Edit15", "height", Text, "popup page height", "500"},
}};

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned HexValue(char c)
{
    // Expects a character IsHexDigit has accepted. Setting bit 0x20 turns capitals into small
    // letters, so 'B' becomes 'b' and gives 1 + 10 = 11.
    if (c <= '9')
        return unsigned(c - '0');
    return unsigned((c | 0x20) - 'a' + 10);
}

}  // namespace

const std::array<FieldInfo, kFieldCount>& FieldTable() { return kFields; }

// Indexes by enum value, so the table's rows must stay in the enum's order; a row out of place
// would describe the wrong field.
const FieldInfo& Info(Field field) { return kFields[std::size_t(field)]; }

// The match is exact, case included.
std::optional<Field> FieldNamed(std::string_view name)
{
    for (const FieldInfo& info : kFields)
        if (info.name == name)
            return info.field;
    return std::nullopt;
}

std::optional<std::int32_t> SpinNumber(std::string_view text)
{
    // Only a wholly empty text counts as 0; blanks, a sign or a prefix with no digits after it
    // give nothing.
    if (text.empty())
        return 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;

    if (hex) {
        std::uint32_t bits = 0;
        for (; i < text.size(); ++i) {
            // Another digit shifts bits left by four, so a value already above 0x0FFFFFFF would
            // lose its top digit. Leading zeros do not count towards this limit.
            if (!IsHexDigit(text[i]) || bits > 0x0FFFFFFFu)
                return std::nullopt;
            bits = (bits << 4) | HexValue(text[i]);
        }
        // Two's complement throughout, so "-$80000000" and "$FFFFFFFF" wrap as the bits say.
        const std::uint32_t value = negative ? 0u - bits : bits;
        return static_cast<std::int32_t>(value);
    }

    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (text[i] - '0');
        // Testing after every digit keeps the 64-bit sum from overflowing on long input. The limit
        // is 2147483648, one above INT32_MAX, so that "-2147483648" passes; without the minus sign
        // the check below refuses it.
        if (magnitude > std::int64_t{1} << 31)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Text that is no number, such as "12a", reads as 0 and cannot be told from a real 0 here;
// SpinNumber keeps the two apart.
std::int32_t ReadSpinValue(std::string_view text) { return SpinNumber(text).value_or(0); }

FieldSet::FieldSet()
{
    for (const FieldInfo& info : kFields)
        texts_[std::size_t(info.field)] = std::string(info.initial);
}

// The view points into the stored text, so a later Set of the same field can invalidate it.
std::string_view FieldSet::Text(Field field) const { return texts_[std::size_t(field)]; }

// Stores the text as given, even for an Integer or Choice field.
void FieldSet::Set(Field field, std::string_view text) { texts_[std::size_t(field)] = std::string(text); }

}  // namespace quorvex
