// Each snippet with the initial field values, against the committed expected file.
#include <gtest/gtest.h>

#include "SnippetFixture.h"
#include "Snippets.h"

namespace quorvex::test {
namespace {

class GoldenText : public testing::TestWithParam<std::size_t> {
protected:
    const Feature& feature() const { return Catalogue()[GetParam()]; }
};

TEST_P(GoldenText, InitialValuesGiveTheExpectedBytes)
{
    const std::string golden = Golden(feature().key);
    const std::string written = SnippetText(feature().write);
    EXPECT_EQ(FirstDifference(SplitTextForm(golden), SplitTextForm(written)), "");
    EXPECT_TRUE(written == golden) << "text forms differ in their bytes";
}

// Guards the patterns the other tests rebuild lines from: with the initial values each
// must give back the committed line.
TEST_P(GoldenText, PlaceholderPatternsMatchTheGoldenLines)
{
    const std::vector<std::string> golden = SplitTextForm(Golden(feature().key));
    for (const PlaceholderLine& line : PlaceholderLines(feature().key)) {
        ASSERT_LE(line.number, golden.size());
        EXPECT_EQ(Expand(line.pattern, FieldSet{}), golden[line.number - 1]) << "line " << line.number;
    }
}

INSTANTIATE_TEST_SUITE_P(AllFeatures, GoldenText, testing::Range<std::size_t>(0, 10),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return TestName(Catalogue()[info.param].key);
                         });

}  // namespace
}  // namespace quorvex::test
