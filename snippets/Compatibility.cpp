/*
 * Turns browser measurements into sentences for the user. The lookup by key finds a feature's
 * results and hands them with the engine list to the other overload, which pairs the two by
 * position. Engines that share a result and a reason are gathered into one sentence, in order of
 * first appearance.
 */
#include "Compatibility.h"

#include <vector>

namespace quorvex {

namespace {

std::string_view ResultWords(BrowserResult result)
{
    switch (result) {
    case BrowserResult::WorksInPart: return "Works in part";
    case BrowserResult::DoesNotWork: return "Does not work";
    case BrowserResult::Works: break;
    }
    return "Works";
}

// "Chromium 156" of "Chromium" and "156.0.8078.149".
std::string ShortName(const BrowserEngine& engine)
{
    // A version without a dot is taken whole, since substr then runs to the end.
    return std::string(engine.name) + ' ' + std::string(engine.version.substr(0, engine.version.find('.')));
}

std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

std::string BrowserResultText(std::span<const BrowserEngine> engines, const FeatureResults& feature)
{
    // Marks engines already named, so that each appears in one sentence only.
    std::vector<bool> told(feature.results.size());
    std::string text;
    for (std::size_t i = 0; i < feature.results.size() && i < engines.size(); ++i) {
        if (told[i])
            continue;
        const EngineResult& result = feature.results[i];
        std::vector<std::string> names;
        // Starting at i itself means names is never empty.
        for (std::size_t j = i; j < feature.results.size() && j < engines.size(); ++j) {
            if (!told[j] && feature.results[j].result == result.result && feature.results[j].why == result.why) {
                told[j] = true;
                names.push_back(ShortName(engines[j]));
            }
        }
        if (!text.empty())
            text += ' ';
        text += std::string(ResultWords(result.result)) + " in " + Listed(names) + '.';
        if (!result.why.empty())
            text += ' ' + std::string(result.why);
    }
    return text;
}

std::string BrowserResultText(std::string_view key)
{
    for (const FeatureResults& feature : MeasuredResults())
        if (feature.key == key)
            return BrowserResultText(MeasuredEngines(), feature);
    // An unmeasured key gives an empty string, not an error.
    return {};
}

}  // namespace quorvex
