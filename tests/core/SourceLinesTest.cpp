// The source-line buffer, its text form, and what writers may do with it.
#include <gtest/gtest.h>

#include "SnippetFixture.h"
#include "SourceLines.h"

namespace quorvex::test {
namespace {

using enum Field;

// Keeps lines in a vector, split from what it is given, as another kind of buffer would.
class VectorLines : public SourceLines {
public:
    void Replace(const Composer& compose) override
    {
        // The new lines are composed in full before the old ones are cleared, so a compose that
        // throws leaves the held lines as they were.
        ComposedLines lines;
        compose(lines);
        lines_.clear();
        for (std::size_t i = 0; i < lines.Count(); ++i)
            lines_.emplace_back(lines.Line(i));
    }
    std::size_t Count() const override { return lines_.size(); }
    // at() throws for an index past the end, which GoogleTest reports as a failure.
    std::string Line(std::size_t index) const override { return lines_.at(index); }
    std::string TextForm() const override { return JoinTextForm(lines_); }

private:
    std::vector<std::string> lines_;
};

// The first two lists must stay distinct: no lines give an empty text form, one empty line gives
// "\r\n". The others cover runs of blanks, trailing spaces, a byte sequence that is not UTF-8, and
// a line longer than a 16-bit length can hold.
const std::vector<std::vector<std::string>> kLineLists{
    {},
    {""},
    {"", ""},
    {"one"},
    {"a", "", "b  c  ", ""},
    {"\xE9t\xE9", "⟦Edit1⟧", "\t"},
    {std::string(70000, 'y'), "z"},
};

template <class Lines>
void ExpectHolds(const Lines& buffer, const std::vector<std::string>& lines)
{
    // A wrong count leaves this helper before Line is called with an index the buffer may not
    // have; the calling test goes on.
    ASSERT_EQ(buffer.Count(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(buffer.Line(i), lines[i]) << "line " << i;
    EXPECT_EQ(buffer.Lines(), lines);
    const std::string text = buffer.TextForm();
    EXPECT_EQ(text, JoinTextForm(lines));
    // Counts the line ends without relying on JoinTextForm. No list holds a CR LF inside a line,
    // so {"", ""} must give exactly two pairs.
    std::size_t pairs = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++pairs;
    EXPECT_EQ(pairs, lines.size());
}

TEST(LineBuffer, HoldsWhatWasAddedAndGivesEveryLineACrLf)
{
    for (const auto& lines : kLineLists) {
        SCOPED_TRACE(lines.size());
        LineBuffer buffer;
        for (const std::string& line : lines)
            buffer.Add(line);
        ExpectHolds(buffer, lines);
        EXPECT_EQ(buffer.Text(), buffer.TextForm());
    }
}

TEST(LineBuffer, ClearEmptiesItAndLaterAddsStartAfresh)
{
    LineBuffer buffer;
    // Clearing a buffer that never held a line is a case of its own.
    buffer.Clear();
    ExpectHolds(buffer, {});
    for (const auto& lines : kLineLists) {
        // One buffer serves the whole loop, so each list follows both the previous list and this
        // extra line.
        buffer.Add("left over");
        buffer.Clear();
        ExpectHolds(buffer, {});
        for (const std::string& line : lines)
            buffer.Add(line);
        ExpectHolds(buffer, lines);
    }
}

TEST(SourceLines, ReplaceTakesTheNewContentWholeAndClearEmptiesIt)
{
    VectorLines buffer;
    for (const auto& lines : kLineLists) {
        SCOPED_TRACE(lines.size());
        ComposedLines composed;
        for (const std::string& line : lines)
            composed.Append(line);
        // Assigns the prepared lines as a whole, so both kinds of buffer receive the same content.
        const auto compose = [&](ComposedLines& into) { into = composed; };
        buffer.Replace(compose);
        ExpectHolds(buffer, lines);
        LineBuffer plain;
        // Two old lines make leftovers visible even for the list that has no lines.
        plain.Add("left over");
        plain.Add("");
        plain.Replace(compose);
        ExpectHolds(plain, lines);
    }
    // VectorLines defines no Clear, so this runs the inherited one, on the two lines of the last
    // list.
    buffer.Clear();
    ExpectHolds(buffer, {});
}

TEST(Writers, GiveTheSameLinesIntoAnyKindOfBuffer)
{
    // Each text carries its field's own name, so a mix-up between two fields would show, along
    // with quotes, a backslash and a byte that is not valid UTF-8 here.
    FieldSet changed;
    for (const FieldInfo& info : FieldTable())
        changed.Set(info.field, std::string("<").append(info.name).append(" \"'\\ \xE9>"));
    // Set after the loop, which would otherwise overwrite these values.
    changed.Set(SpinEdit1, "-$10");
    changed.Set(SpinEdit2, "");
    changed.Set(Edit13, "");
    for (const FieldSet& values : {FieldSet{}, changed}) {
        for (const Feature& feature : Catalogue()) {
            SCOPED_TRACE(feature.key);
            VectorLines other;
            feature.write(values, other);
            LineBuffer plain;
            feature.write(values, plain);
            // The two buffers are compared with each other and not with a golden file, so this
            // checks agreement alone.
            EXPECT_EQ(other.Lines(), plain.Lines());
            EXPECT_EQ(other.TextForm(), plain.TextForm());
        }
    }
}

TEST(Writers, RunTwiceGiveTheSameText)
{
    FieldSet values;
    values.Set(Edit3, "x'y");
    for (const Feature& feature : Catalogue()) {
        LineBuffer lines;
        feature.write(values, lines);
        // A copy taken before the second write, which goes into the buffer still holding the first
        // result; appended lines would double the text.
        const std::string first = lines.TextForm();
        feature.write(values, lines);
        EXPECT_EQ(lines.TextForm(), first) << feature.key;
    }
}

TEST(Writers, ReplaceWhateverTheBufferHeld)
{
    // Pairs each feature with each, itself included, so a long snippet is followed by a short one
    // and the other way round.
    for (const Feature& before : Catalogue()) {
        for (const Feature& after : Catalogue()) {
            LineBuffer lines;
            before.write(FieldSet{}, lines);
            after.write(FieldSet{}, lines);
            EXPECT_EQ(lines.TextForm(), Golden(after.key)) << before.key << " then " << after.key;
        }
    }

    LineBuffer edited;  // as the user may leave it after editing the shown snippet
    for (int i = 0; i < 500; ++i)
        edited.Add("edited " + std::to_string(i));
    WriteMetasearch(FieldSet{}, edited);
    EXPECT_EQ(edited.TextForm(), Golden("metasearch"));
}

TEST(Writers, MetasearchAfterLogoBrandingLeavesNineLines)
{
    LineBuffer lines;
    WriteLogoBranding(FieldSet{}, lines);
    // Makes sure the buffer starts out longer: lines left behind would keep the count at 65, and
    // appended ones would make it 74.
    ASSERT_EQ(lines.Count(), 65u);
    WriteMetasearch(FieldSet{}, lines);
    EXPECT_EQ(lines.Count(), 9u);
}

// Logs, in one sequence, what a writer does to the buffer and when it reads a field.
class Journal {
public:
    // Shared by reference between the buffer and the field values, which is what puts their events
    // in one order. The journal must outlive both.
    std::vector<std::string> entries;
};

class JournalLines : public SourceLines {
public:
    explicit JournalLines(Journal& journal) : journal_(journal) {}
    void Replace(const Composer& compose) override
    {
        // Logged before compose runs, so field reads made while composing fall between this entry
        // and the "replaced by" one.
        journal_.entries.push_back("replace");
        ComposedLines lines;
        compose(lines);
        journal_.entries.push_back("replaced by " + std::to_string(lines.Count()) + " lines");
        text = std::move(lines.text);
    }
    // This and the two readers below log and return empty results. The expected journal has no
    // such entries, so a writer that looks at the old content fails the test.
    std::string TextForm() const override
    {
        journal_.entries.push_back("text form");
        return {};
    }
    std::size_t Count() const override
    {
        journal_.entries.push_back("count");
        return 0;
    }
    std::string Line(std::size_t) const override
    {
        journal_.entries.push_back("line");
        return {};
    }

    // Read directly by the test, since TextForm would add an entry and returns nothing.
    std::string text;

private:
    Journal& journal_;
};

class JournalFields : public FieldValues {
public:
    explicit JournalFields(Journal& journal) : journal_(journal) {}
    // Integer is not overridden, so reading a spin field is logged only if it comes through here.
    std::string_view Text(Field field) const override
    {
        journal_.entries.push_back("read " + std::string(Info(field).name));
        return values_.Text(field);
    }

private:
    Journal& journal_;
    // Left at the initial values, so the written text can be compared with the golden file.
    FieldSet values_;
};

// A writer replaces the buffer's content in one step: it composes its lines in order,
// reading each field where its value goes in, once per placeholder, and never looks at
// what the buffer held.
TEST(Writers, ReadEachFieldWhereItIsInsertedThenReplaceTheLinesWhole)
{
    for (const Feature& feature : Catalogue()) {
        SCOPED_TRACE(feature.key);
        std::vector<std::string> expected{"replace"};
        const auto& placeholders = PlaceholderLines(feature.key);
        const std::size_t count = SplitTextForm(Golden(feature.key)).size();
        // Walks the lines by number, so the expected reads follow the snippet whatever order the
        // table has. For popup-page they are Edit12, Edit15, Edit14, Edit13, because the height
        // comes before the width; set-homepage reads Edit3 four times.
        for (std::size_t number = 1; number <= count; ++number)
            for (const PlaceholderLine& line : placeholders)
                if (line.number == number)
                    for (const Field field : FieldsIn(line.pattern))
                        expected.push_back("read " + std::string(Info(field).name));
        expected.push_back("replaced by " + std::to_string(count) + " lines");

        Journal journal;
        JournalLines lines(journal);
        // The temporary field values last until the call returns, and both helpers write to the
        // same journal.
        feature.write(JournalFields(journal), lines);
        EXPECT_EQ(journal.entries, expected);
        EXPECT_EQ(lines.text, Golden(feature.key));
    }
}

}  // namespace
}  // namespace quorvex::test
