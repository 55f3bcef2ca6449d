// The browsers' measured results, as the build made them from the browser tests' data, and
// the sentence the programs show for them.
#include <gtest/gtest.h>

#include <array>

#include "Compatibility.h"
#include "Unit3.h"

namespace quorvex::test {
namespace {

// Checks the measured browser results in two ways: the real data must be complete and lie in the
// catalogue's order, and made-up data must give the exact sentences. The first test uses
// MeasuredEngines and MeasuredResults, the second kEngines and its own cases. They meet in
// BrowserResultText, whose form taking a key must give the same text as the form taking engines
// and results.
TEST(Compatibility, EveryFeatureHasAResultInEveryEngine)
{
    ASSERT_FALSE(MeasuredEngines().empty());
    for (const BrowserEngine& engine : MeasuredEngines()) {
        EXPECT_FALSE(engine.name.empty());
        EXPECT_NE(engine.version.find('.'), std::string_view::npos) << engine.name << ' ' << engine.version;
    }
    ASSERT_EQ(MeasuredResults().size(), Catalogue().size());
    for (std::size_t i = 0; i < Catalogue().size(); ++i) {
        const FeatureResults& measured = MeasuredResults()[i];
        EXPECT_EQ(measured.key, Catalogue()[i].key) << "results in the menu's order";
        EXPECT_EQ(measured.results.size(), MeasuredEngines().size()) << measured.key;
        // Measured data must give a reason for each result, although the sentence can also be made
        // without one.
        for (const EngineResult& result : measured.results)
            EXPECT_FALSE(result.why.empty()) << measured.key;
        EXPECT_EQ(BrowserResultText(measured.key), BrowserResultText(MeasuredEngines(), measured));
    }
    // An unknown key gives an empty text, not a failure.
    EXPECT_EQ(BrowserResultText("no-such-feature"), "");
}

// The sentence shows the version up to its first dot: 156, 153 and, from "2.9.0dev.12", 2.
constexpr std::array<BrowserEngine, 3> kEngines{{
    {"Chromium", "156.0.8078.149"},
    {"Firefox ESR", "153.9.0"},
    {"Lynx", "2.9.0dev.12"},
}};

struct TextCase {
    const char* what;
    std::array<EngineResult, 3> results;
    // How many entries of results count. A case with fewer than three leaves the others at their
    // default values, which must not reach the sentence.
    std::size_t engines;
    const char* text;
};

// Engines share a sentence when both result and reason agree, even if they are not neighbours:
// Chromium and Lynx are joined past Firefox ESR. Groups come in the order of their first engine.
TEST(Compatibility, SentenceNamesTheEnginesByMajorVersionAndSharesAgreeingResults)
{
    constexpr BrowserResult kWorks = BrowserResult::Works;
    constexpr BrowserResult kPart = BrowserResult::WorksInPart;
    constexpr BrowserResult kNot = BrowserResult::DoesNotWork;
    const TextCase cases[] = {
        {"both agree", {{{kNot, "Pop-up blockers refuse it."}, {kNot, "Pop-up blockers refuse it."}}}, 2,
         "Does not work in Chromium 156 and Firefox ESR 153. Pop-up blockers refuse it."},
        {"in part", {{{kPart, "Framed by others, it stays."}, {kPart, "Framed by others, it stays."}}}, 2,
         "Works in part in Chromium 156 and Firefox ESR 153. Framed by others, it stays."},
        {"one engine", {{{kWorks, "Goes there."}}}, 1, "Works in Chromium 156. Goes there."},
        {"results differ", {{{kWorks, "It opens."}, {kNot, "The blocker refuses it."}}}, 2,
         "Works in Chromium 156. It opens. Does not work in Firefox ESR 153. The blocker refuses it."},
        {"reasons differ", {{{kWorks, "One way."}, {kWorks, "Another way."}}}, 2,
         "Works in Chromium 156. One way. Works in Firefox ESR 153. Another way."},
        {"first and last agree", {{{kWorks, "Yes."}, {kNot, "No."}, {kWorks, "Yes."}}}, 3,
         "Works in Chromium 156 and Lynx 2. Yes. Does not work in Firefox ESR 153. No."},
        {"three agree", {{{kWorks, "Yes."}, {kWorks, "Yes."}, {kWorks, "Yes."}}}, 3,
         "Works in Chromium 156, Firefox ESR 153 and Lynx 2. Yes."},
        {"no reason", {{{kWorks, ""}, {kWorks, ""}}}, 2, "Works in Chromium 156 and Firefox ESR 153."},
    };
    for (const TextCase& c : cases) {
        // Both spans are cut to the same length, so each result keeps its engine. They only point
        // into c and kEngines, which outlive the call.
        const FeatureResults feature{"popup-page", std::span(c.results).first(c.engines)};
        EXPECT_EQ(BrowserResultText(std::span(kEngines).first(c.engines), feature), c.text) << c.what;
    }
}

}  // namespace
}  // namespace quorvex::test
