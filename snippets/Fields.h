#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

// The input fields of the generator window, in the order of the field table.
enum class Field : std::uint8_t {
    Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, SpinEdit1, SpinEdit2, Edit7, Edit8, Edit9,
    ComboBox1, Edit10, Edit11, Edit12, Edit13, Edit14, Edit15,
};
inline constexpr std::size_t kFieldCount = 18;

enum class FieldKind : std::uint8_t {
    Text,     // a single-line edit field, read as its whole text
    Integer,  // a spin field, read as a 32-bit integer (see ReadSpinValue)
    Choice,   // the editable drop-down list, read as its text
};

struct FieldInfo {
    Field field;
    std::string_view name;     // the control's own name, e.g. "Edit12"
    std::string_view alias;    // a readable name, unique among the fields of one feature
    FieldKind kind;
    std::string_view role;
    std::string_view initial;  // the text the field holds at start
};

// Every field, in table order (FieldTable()[i].field == Field(i)).
const std::array<FieldInfo, kFieldCount>& FieldTable();
const FieldInfo& Info(Field field);
std::optional<Field> FieldNamed(std::string_view name);

// The spin fields' reading of their text: leading blanks, one optional sign, then decimal
// digits, or hexadecimal digits after "$", "x" or "0x" taken as a 32-bit two's-complement
// pattern. Anything else, and a decimal number outside the 32-bit range, reads as 0.
std::int32_t ReadSpinValue(std::string_view text);

// The number a spin field's text is, by the reading above; none for a text that is no number
// (which reads as 0). An empty text, a field emptied, is 0.
std::optional<std::int32_t> SpinNumber(std::string_view text);

// What a writer reads: the current text of a field, and a spin field's integer.
// Text() returns UTF-8 on every system; the view stays valid until the next
// Text() call for the same field on the same object.
class FieldValues {
public:
    virtual ~FieldValues() = default;
    virtual std::string_view Text(Field field) const = 0;
    virtual std::int32_t Integer(Field field) const { return ReadSpinValue(Text(field)); }
};

// Field values held in memory, starting from the fields' initial texts.
class FieldSet final : public FieldValues {
public:
    FieldSet();
    std::string_view Text(Field field) const override;
    void Set(Field field, std::string_view text);

private:
    std::array<std::string, kFieldCount> texts_;
};

}  // namespace quorvex
