/*
 * Builds the lines a snippet should have for given field values and finds where two sets of lines
 * part. ExpectedLines reads the golden file, splits it at CR LF, then overwrites the lines listed
 * in the placeholder table with their patterns expanded from the values; the rest stay as
 * committed. An unknown key, an unknown field name or an unreadable file is recorded as a
 * non-fatal test failure and a substitute is returned, so the calling test runs on and still
 * fails.
 */
#include "SnippetFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "SourceLines.h"

namespace quorvex::test {

namespace {

// Each bracket takes several bytes in UTF-8, so the scanners below step by its size() and not by
// one.
constexpr std::string_view kOpen = "⟦";
constexpr std::string_view kClose = "⟧";

// 160 bytes come back whole; 161 bytes become the first 160 followed by "... (161 bytes)".
std::string Shortened(std::string_view text)
{
    constexpr std::size_t kKeep = 160;
    if (text.size() <= kKeep)
        return std::string(text);
    return std::string(text.substr(0, kKeep)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Falls back to Edit1 so that callers need no error path; the recorded failure still fails the
// test.
Field MustName(std::string_view name)
{
    const auto field = FieldNamed(name);
    if (!field)
        ADD_FAILURE() << "no field named " << name;
    return field.value_or(Field::Edit1);
}

}  // namespace

// The reference stays valid after the call, since both the table and the empty fallback are
// static. A key listed with no lines is a feature without fields, while a key missing from the
// table is a failure.
const std::vector<PlaceholderLine>& PlaceholderLines(std::string_view key)
{
    static const std::map<std::string_view, std::vector<PlaceholderLine>> kLines{
        {"break-frames", {}},
        {"bookmark-us",
         {
             {11, R"~(var url="⟦Edit1⟧";)~"},
             {12, R"~(var title="⟦Edit2⟧";)~"},
         }},
        {"email-this-page", {}},
        {"set-homepage",
         {
             {12, R"~(// Be sure to change the "⟦Edit3⟧")~"},
             {15, R"~(document.write('<A HREF="javascript:history.go(0);" onClick="this.style.behavior=\'url(#default#homepage)\';this.setHomePage(\'⟦Edit3⟧\');">');)~"},
             {20, R"~(// Be sure to change the "⟦Edit3⟧")~"},
             {23, R"~(  document.write('<a href="⟦Edit3⟧">Drag this link onto your Home button to make this your Home Page.</a>');)~"},
         }},
        {"logo-branding",
         {
             {14, R"~(imgwidth=⟦SpinEdit1⟧;  // logo width, in pixels)~"},
             {15, R"~(imgheight=⟦SpinEdit2⟧;  // logo height, in pixels)~"},
             {63, R"~(<a href="⟦Edit5⟧" onmouseover="window.status='⟦Edit4⟧';return true" onmouseout="window.status='';return true"><center><img src="⟦Edit6⟧" width="235" height="19" border="0"></center></a></font></td>)~"},
         }},
        {"frameless-popup",
         {
             {14, R"~(var windowW=⟦Edit8⟧ // wide)~"},
             {15, R"~(var windowH=⟦Edit9⟧ // high)~"},
             {18, R"~(var urlPop = "⟦Edit7⟧")~"},
             {22, R"~(var autoclose = ⟦ComboBox1⟧)~"},
         }},
        {"browser-entry",
         {
             {14, R"~(url=("⟦Edit10⟧");)~"},
             {16, R"~(url=("⟦Edit11⟧"))~"},
         }},
        {"language", {}},
        {"metasearch", {}},
        {"popup-page",
         {
             {13, R"~(var page = "⟦Edit12⟧";)~"},
             {14, R"~(windowprops = "height=⟦Edit15⟧,width=⟦Edit14⟧,location=no,")~"},
             {24, R"~(<BODY onLoad="setTimeout('popupPage()', ⟦Edit13⟧000);">)~"},
         }},
    };
    const auto found = kLines.find(key);
    if (found == kLines.end()) {
        ADD_FAILURE() << "no placeholder lines for " << key;
        static const std::vector<PlaceholderLine> kNone;
        return kNone;
    }
    return found->second;
}

// A field named twice is returned twice, which lets a caller count reads per placeholder. Each ⟦
// needs a ⟧ after it.
std::vector<Field> FieldsIn(std::string_view pattern)
{
    std::vector<Field> fields;
    for (std::size_t open = pattern.find(kOpen); open != std::string_view::npos; open = pattern.find(kOpen, open)) {
        const std::size_t close = pattern.find(kClose, open);
        fields.push_back(MustName(pattern.substr(open + kOpen.size(), close - open - kOpen.size())));
        open = close;
    }
    return fields;
}

// The text around the brackets is kept, so "⟦Edit13⟧000" gives "5000" when Edit13 holds "5" and
// "000" when it is empty.
std::string Expand(std::string_view pattern, const FieldValues& values)
{
    std::string line;
    while (true) {
        const std::size_t open = pattern.find(kOpen);
        // With no bracket left, open is npos and this appends the whole remainder, so it has to
        // come before the return.
        line += pattern.substr(0, open);
        if (open == std::string_view::npos)
            return line;
        const std::size_t close = pattern.find(kClose, open);
        const Field field = MustName(pattern.substr(open + kOpen.size(), close - open - kOpen.size()));
        if (Info(field).kind == FieldKind::Integer)
            line += std::to_string(values.Integer(field));
        else
            line += values.Text(field);
        // The scan moves on in the pattern and never looks at the inserted value, so a value that
        // itself holds "⟦Edit1⟧" comes out unchanged.
        pattern.remove_prefix(close + kClose.size());
    }
}

std::string Golden(std::string_view key)
{
    const std::string path = std::string(QUORVEX_GOLDEN_DIR) + "/" + std::string(key) + ".txt";
    // Binary mode keeps CR LF as stored; a translated line end would leave SplitTextForm nothing
    // to split at.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ExpectedLines(std::string_view key, const FieldValues& values)
{
    std::vector<std::string> lines = SplitTextForm(Golden(key));
    for (const PlaceholderLine& line : PlaceholderLines(key)) {
        // A pattern numbered past the end of the golden file is reported and skipped, as the index
        // below would be out of range.
        if (line.number > lines.size()) {
            ADD_FAILURE() << key << " has no line " << line.number;
            continue;
        }
        lines[line.number - 1] = Expand(line.pattern, values);
    }
    return lines;
}

// Empty text gives no lines, "\r\n" gives one empty line, and a lone CR or LF stays inside its
// line.
std::vector<std::string> SplitTextForm(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos) {
            ADD_FAILURE() << "text form ends without CR LF: " << Shortened(text);
            lines.emplace_back(text);
            break;
        }
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    return lines;
}

std::string JoinTextForm(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The shared part is compared before the counts, so {"a"} against {"a", "b"} reports "expected 1
// lines, got 2".
std::string FirstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual)
{
    for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        if (expected[i] != actual[i]) {
            std::ostringstream out;
            out << "line " << i + 1 << "\n  expected: " << Shortened(expected[i])
                << "\n  actual:   " << Shortened(actual[i]);
            return out.str();
        }
    }
    if (expected.size() != actual.size())
        return "expected " + std::to_string(expected.size()) + " lines, got " + std::to_string(actual.size());
    return {};
}

std::string TestName(std::string_view key)
{
    std::string name(key);
    // GoogleTest accepts letters, digits and underscores in parameter names, so a hyphen cannot
    // stay.
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

}  // namespace quorvex::test
