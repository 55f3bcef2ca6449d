#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quorvex {

// What a feature's snippet does for a visitor in a current browser, as the browser tests
// measured it.
enum class BrowserResult { Works, WorksInPart, DoesNotWork };

struct BrowserEngine {
    std::string_view name;     // "Chromium", "Firefox ESR"
    std::string_view version;  // in full, "156.0.8078.149"
};

struct EngineResult {
    BrowserResult result;
    std::string_view why;  // a sentence or two in plain words
};

struct FeatureResults {
    std::string_view key;                   // the feature's key, as in Catalogue()
    std::span<const EngineResult> results;  // one for each engine, in MeasuredEngines()' order
};

// The measurements, made into the program from docs/compatibility.json.
std::span<const BrowserEngine> MeasuredEngines();
std::span<const FeatureResults> MeasuredResults();

// The result in a sentence or two, the engines named by major version: "Does not work in
// Chromium 156 and Firefox ESR 153. Pop-up blockers refuse ...". Engines whose result and
// reason agree share one sentence.
std::string BrowserResultText(std::span<const BrowserEngine> engines, const FeatureResults& feature);
// The same for a feature of the catalogue from the measurements; empty for an unmeasured key.
std::string BrowserResultText(std::string_view key);

}  // namespace quorvex
