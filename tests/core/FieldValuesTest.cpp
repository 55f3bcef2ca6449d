// How field values reach the snippets: inserted unchanged where their placeholders stand,
// and spin fields read as integers.
#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <climits>

#include "SnippetFixture.h"
#include "Snippets.h"
#include "SourceLines.h"

namespace quorvex::test {
namespace {

using enum Field;

// Renders a feature's snippet from the given values and splits it into lines, so it can be
// compared with golden text cut up by the same SplitTextForm. The lookup result is dereferenced at
// once, so key must name an existing feature.
std::vector<std::string> WrittenLines(std::string_view key, const FieldValues& values)
{
    return SplitTextForm(SnippetText(FeatureKeyed(key)->write, values));
}

// The fields a feature's snippet carries, taken from the patterns rather than from the core.
std::vector<Field> PatternFields(std::string_view key)
{
    // Keeps the order of first appearance and lists a field once, even when several placeholders
    // use it. Without the search before push_back, the callers' loops would repeat the same check
    // for one field.
    std::vector<Field> fields;
    for (const PlaceholderLine& line : PlaceholderLines(key))
        for (const Field field : FieldsIn(line.pattern))
            if (std::find(fields.begin(), fields.end(), field) == fields.end())
                fields.push_back(field);
    return fields;
}

// --- Spin fields ---------------------------------------------------------------------------

struct SpinCase {
    // The text as typed, kept as raw bytes, so tabs, full-width digits and a lone Latin-1 byte can
    // all be cases.
    std::string_view text;
    std::optional<std::int32_t> value;  // none: no number, which the field reads as 0
};

// Decimal text must fit the signed range, so 2147483648 is no number, while hex covers the whole
// 32-bit pattern: $80000000 gives INT32_MIN and $FFFFFFFF gives -1. A minus then negates with
// wrap-around, so -$FFFFFFFF is 1 and -$80000000 stays INT32_MIN. Leading spaces and one sign may
// come before the $, x or 0x prefix; a leading tab, anything after the digits, or a sign after the
// prefix makes it no number. Empty text counts as the number 0, unlike a single space.
const SpinCase kSpinCases[] = {
    {"235", 235},
    {"0", 0},
    {"007", 7},
    {"", 0},
    {"abc", std::nullopt},
    {"-7", -7},
    {"+7", 7},
    {"-0", 0},
    {" 12", 12},
    {"   -7", -7},
    {"12 ", std::nullopt},
    {"12abc", std::nullopt},
    {"1.5", std::nullopt},
    {"12e3", std::nullopt},
    {"1,000", std::nullopt},
    {"- 7", std::nullopt},
    {"--7", std::nullopt},
    {"+-7", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {" ", std::nullopt},
    {"\t12", std::nullopt},
    {"12\t", std::nullopt},
    {"\xEF\xBC\x91\xEF\xBC\x92", std::nullopt},  // full-width digits
    {"\xB2", std::nullopt},                      // Latin-1 superscript two
    {"$FF", 255},
    {"$ff", 255},
    {"0xff", 255},
    {"0X1A", 26},
    {"xff", 255},
    {"XfF", 255},
    {"-$10", -16},
    {"+$10", 16},
    {"-0x10", -16},
    {" $7f", 127},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"x", std::nullopt},
    {"-$", std::nullopt},
    {"$fg", std::nullopt},
    {"$ FF", std::nullopt},
    {"$-1", std::nullopt},
    {"0x-1", std::nullopt},
    {"00x10", std::nullopt},
    {"$$1", std::nullopt},
    {"$7FFFFFFF", INT32_MAX},
    {"$80000000", INT32_MIN},
    {"-$80000000", INT32_MIN},
    {"$FFFFFFFF", -1},
    {"-$FFFFFFFF", 1},
    {"$100000000", std::nullopt},
    {"0x123456789", std::nullopt},
    {"2147483647", INT32_MAX},
    {"2147483648", std::nullopt},
    {"-2147483648", INT32_MIN},
    {"-2147483649", std::nullopt},
    {"+2147483647", INT32_MAX},
    {"4294967295", std::nullopt},
    {"99999999999999999999999", std::nullopt},
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside
// SpinCase. The text is printed quoted, with control characters escaped, which keeps blanks and
// tabs visible in a failure.
void PrintTo(const SpinCase& c, std::ostream* out)
{
    *out << testing::PrintToString(std::string(c.text)) << " -> " << testing::PrintToString(c.value);
}

class SpinValue : public testing::TestWithParam<SpinCase> {};

TEST_P(SpinValue, ReadsTheTextAsA32BitInteger)
{
    // Both readers are checked because ReadSpinValue gives 0 for "abc" and for "0" alike; only
    // SpinNumber tells a failed read from a real zero.
    EXPECT_EQ(ReadSpinValue(GetParam().text), GetParam().value.value_or(0));
    EXPECT_EQ(SpinNumber(GetParam().text), GetParam().value);
}

TEST_P(SpinValue, LogoBrandingWritesItInDecimalAndChangesNothingElse)
{
    const std::string decimal = std::to_string(GetParam().value.value_or(0));
    // Each pass starts from a fresh FieldSet, so the other spin field keeps its initial value and
    // its line must still match the golden text. With "$FF" the first pass expects imgwidth=255
    // and the second imgheight=255.
    for (const Field field : {SpinEdit1, SpinEdit2}) {
        SCOPED_TRACE(Info(field).name);
        FieldSet values;
        values.Set(field, GetParam().text);
        std::vector<std::string> expected = SplitTextForm(Golden("logo-branding"));
        if (field == SpinEdit1)
            expected[13] = "imgwidth=" + decimal + ";  // logo width, in pixels";
        else
            expected[14] = "imgheight=" + decimal + ";  // logo height, in pixels";
        EXPECT_EQ(FirstDifference(expected, WrittenLines("logo-branding", values)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, SpinValue, testing::ValuesIn(kSpinCases),
                         [](const testing::TestParamInfo<SpinCase>& info) {
                             // Names come from the index because the texts hold signs, blanks and
                             // non-ASCII bytes that GoogleTest does not accept in a test name, and
                             // "" would give no name at all.
                             return "case" + std::to_string(info.index);
                         });

TEST(SpinValue, PictureTagKeepsItsOwnSizeWhateverTheSpinFieldsHold)
{
    FieldSet values;
    // 88 and 31 differ from the tag's 235 and 19, so a spin value that leaked into the picture tag
    // would be noticed.
    values.Set(SpinEdit1, "88");
    values.Set(SpinEdit2, "31");
    const std::vector<std::string> lines = WrittenLines("logo-branding", values);
    // An assertion rather than an expectation, because the indexing below, up to lines[62], would
    // run past the end of a shorter snippet.
    ASSERT_EQ(lines.size(), 65u);
    EXPECT_EQ(lines[13], "imgwidth=88;  // logo width, in pixels");
    EXPECT_EQ(lines[14], "imgheight=31;  // logo height, in pixels");
    EXPECT_NE(lines[62].find(R"( width="235" height="19" )"), std::string::npos) << lines[62];
}

// --- Text fields ---------------------------------------------------------------------------

struct AwkwardValue {
    // Becomes the test name, so it must be unique and hold only letters, digits and underscores.
    std::string_view name;
    // Owns its characters, since the long value is built at run time and a view of it would
    // dangle.
    std::string text;
};

const std::vector<AwkwardValue>& AwkwardValues()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The placeholder_syntax entry shows that inserted text is not scanned for placeholders
    // again, and latin1 holds bytes that are not valid UTF-8, which must come through as they are.
    static const std::vector<AwkwardValue> kValues{
        {"empty", ""},
        {"blanks", "  two  blanks  "},
        {"double_quotes", R"(say "hi" ")"},
        {"apostrophes", "Don't ' stop"},
        {"backslashes", R"(C:\new\" \\ \')"},
        {"script_end", "</script><script>alert(1)</script>"},
        {"html", "&amp; <b>bold</b> &#39;"},
        {"placeholder_syntax", "⟦Edit1⟧ ⟦FormMailEndpoint⟧ ⟦"},
        {"format_directives", "%s %d %n {} {0} $1 \\1"},
        {"tab", "a\tb"},
        {"utf8", "Grüße – ✓ 日本"},
        {"latin1", "\xE9t\xE9 \xFC\xFF\x80"},
        {"digits", "1.5"},
        {"long", std::string(100000, 'x') + "end"},
    };
    return kValues;
}

class AwkwardText : public testing::TestWithParam<AwkwardValue> {};

// For every text field of every feature: the value stands exactly where the field's
// placeholders are, every other byte of the snippet is unchanged.
TEST_P(AwkwardText, LandsUnchangedWhereItsPlaceholdersStand)
{
    for (const Feature& feature : Catalogue()) {
        for (const Field field : PatternFields(feature.key)) {
            // Integer fields are rewritten as decimal numbers, not inserted as typed, so the
            // unchanged-text rule does not apply to them; the SpinValue tests cover them.
            if (Info(field).kind == FieldKind::Integer)
                continue;
            SCOPED_TRACE(std::string(feature.key) + " " + std::string(Info(field).name));
            // One field is set at a time, so a difference can be traced to the field named in the
            // trace.
            FieldSet values;
            values.Set(field, GetParam().text);
            EXPECT_EQ(FirstDifference(ExpectedLines(feature.key, values), WrittenLines(feature.key, values)), "");
        }
    }
}

TEST_P(AwkwardText, FieldsAFeatureDoesNotReadLeaveItsSnippetAlone)
{
    for (const Feature& feature : Catalogue()) {
        SCOPED_TRACE(feature.key);
        const std::vector<Field> read = PatternFields(feature.key);
        FieldSet values;
        // Fills the complement of the pattern fields, spin fields included, in one go. If the core
        // read a field that the feature's patterns do not list, the awkward text would appear and
        // the result would no longer equal the golden snippet.
        for (const FieldInfo& info : FieldTable())
            if (std::find(read.begin(), read.end(), info.field) == read.end())
                values.Set(info.field, GetParam().text);
        EXPECT_EQ(FirstDifference(SplitTextForm(Golden(feature.key)), WrittenLines(feature.key, values)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Values, AwkwardText, testing::ValuesIn(AwkwardValues()),
                         [](const testing::TestParamInfo<AwkwardValue>& info) {
                             return std::string(info.param.name);
                         });

TEST(AwkwardText, EveryFieldOfAFeatureAtOnce)
{
    // Distinct values show that each placeholder takes its own field, not a neighbour's.
    for (const Feature& feature : Catalogue()) {
        SCOPED_TRACE(feature.key);
        FieldSet values;
        for (const FieldInfo& info : FieldTable())
            if (info.kind != FieldKind::Integer)
                values.Set(info.field, std::string("<").append(info.name).append(" \"'\\>"));
        // The spin fields get distinct numbers instead, in forms that must be converted: -$10 is
        // written as -16 and +9 as 9. Swapping the two would therefore show.
        values.Set(SpinEdit1, "-$10");
        values.Set(SpinEdit2, "+9");
        EXPECT_EQ(FirstDifference(ExpectedLines(feature.key, values), WrittenLines(feature.key, values)), "");
    }
}

// Cases with the resulting line written out in full, independent of the patterns above.
struct LineCase {
    std::string_view title;
    std::string_view key;
    // Fields not listed keep their initial values, so an empty list yields the golden snippet
    // itself.
    std::vector<std::pair<Field, std::string>> settings;
    // Line numbers count from 1; lines not listed are expected to equal the golden text.
    std::vector<std::pair<std::size_t, std::string>> lines;  // line number, whole text
};

TEST(AwkwardText, LinesWrittenOutInFull)
{
    // Copied into a string of its own because the temporary FieldSet is destroyed at the end of
    // this statement.
    const std::string site = std::string(FieldSet{}.Text(Edit1));
    // Text goes in without escaping or arithmetic. In popup-page the three zeros are fixed text
    // after the field, so "10" gives 10000, "1.5" gives 1.5000 and an empty field leaves 000.
    // Quotes in a title or homepage appear bare inside the script's own quotes, and ComboBox1
    // takes typed words such as "yes" with their case kept. Where fields do not appear in numeric
    // or visual order, as with height before width, the values differ so that a swap is caught.
    const LineCase cases[] = {
        {"empty address to bookmark", "bookmark-us", {{Edit1, ""}}, {{11, R"(var url="";)"}, {12, R"(var title="My cool site";)"}}},
        {"initial bookmark", "bookmark-us", {}, {{11, "var url=\"" + site + "\";"}}},
        {"quote in the title", "bookmark-us", {{Edit2, R"(Joe's "best")"}}, {{12, R"(var title="Joe's "best"";)"}}},
        {"empty homepage",
         "set-homepage",
         {{Edit3, ""}},
         {{12, R"(// Be sure to change the "")"},
          {15, R"(document.write('<A HREF="javascript:history.go(0);" onClick="this.style.behavior=\'url(#default#homepage)\';this.setHomePage(\'\');">');)"},
          {20, R"(// Be sure to change the "")"},
          {23, R"(  document.write('<a href="">Drag this link onto your Home button to make this your Home Page.</a>');)"}}},
        {"apostrophe in the homepage",
         "set-homepage",
         {{Edit3, "a'b"}},
         {{12, R"(// Be sure to change the "a'b")"},
          {15, R"(document.write('<A HREF="javascript:history.go(0);" onClick="this.style.behavior=\'url(#default#homepage)\';this.setHomePage(\'a'b\');">');)"},
          {20, R"(// Be sure to change the "a'b")"},
          {23, R"(  document.write('<a href="a'b">Drag this link onto your Home button to make this your Home Page.</a>');)"}}},
        {"ten seconds", "popup-page", {{Edit13, "10"}}, {{24, R"(<BODY onLoad="setTimeout('popupPage()', 10000);">)"}}},
        {"fractional seconds", "popup-page", {{Edit13, "1.5"}}, {{24, R"(<BODY onLoad="setTimeout('popupPage()', 1.5000);">)"}}},
        {"no seconds", "popup-page", {{Edit13, ""}}, {{24, R"(<BODY onLoad="setTimeout('popupPage()', 000);">)"}}},
        {"height before width",
         "popup-page",
         {{Edit14, "640"}, {Edit15, "480"}},
         {{14, R"(windowprops = "height=480,width=640,location=no,")"}}},
        {"autoclose false", "frameless-popup", {{ComboBox1, "false"}}, {{22, "var autoclose = false"}}},
        {"autoclose typed", "frameless-popup", {{ComboBox1, "yes"}}, {{22, "var autoclose = yes"}}},
        {"autoclose completed", "frameless-popup", {{ComboBox1, "False"}}, {{22, "var autoclose = False"}}},
        {"no width", "frameless-popup", {{Edit8, ""}}, {{14, "var windowW= // wide"}, {15, "var windowH=600 // high"}}},
        {"browser pages",
         "browser-entry",
         {{Edit10, "ie.html"}, {Edit11, "other.html"}},
         {{14, R"(url=("ie.html");)"}, {16, R"(url=("other.html"))"}}},
        {"logo fields in their order",
         "logo-branding",
         {{Edit5, "L"}, {Edit4, "S"}, {Edit6, "P"}},
         {{63, R"(<a href="L" onmouseover="window.status='S';return true" onmouseout="window.status='';return true"><center><img src="P" width="235" height="19" border="0"></center></a></font></td>)"}}},
        {"spin text not a number", "logo-branding", {{SpinEdit2, "abc"}}, {{15, "imgheight=0;  // logo height, in pixels"}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.title);
        FieldSet values;
        for (const auto& [field, text] : c.settings)
            values.Set(field, text);
        std::vector<std::string> expected = SplitTextForm(Golden(c.key));
        // Turns the 1-based number into an index. at() throws for a number beyond the snippet, and
        // also for 0, which wraps to a huge index, so a mistyped case fails instead of writing out
        // of bounds.
        for (const auto& [number, text] : c.lines)
            expected.at(number - 1) = text;
        EXPECT_EQ(FirstDifference(expected, WrittenLines(c.key, values)), "");
    }
}

}  // namespace
}  // namespace quorvex::test
