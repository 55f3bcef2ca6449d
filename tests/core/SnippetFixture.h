#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Fields.h"
#include "Unit3.h"

namespace quorvex::test {

// A line that carries field values, written with the field names between ⟦ and ⟧.
struct PlaceholderLine {
    std::size_t number;  // counted from 1
    std::string_view pattern;
};

// The lines of a feature's snippet that carry field values; empty for a feature that reads
// no field. Every other line is the same whatever the fields hold.
const std::vector<PlaceholderLine>& PlaceholderLines(std::string_view key);

// The fields named in a pattern, left to right.
std::vector<Field> FieldsIn(std::string_view pattern);

// The pattern with each ⟦Field⟧ replaced by that field's text (spin fields: their integer
// in decimal).
std::string Expand(std::string_view pattern, const FieldValues& values);

// The expected snippet file for the initial field values, as committed.
std::string Golden(std::string_view key);

// The snippet lines expected for these values: the golden lines with the value-carrying
// lines rebuilt from their patterns.
std::vector<std::string> ExpectedLines(std::string_view key, const FieldValues& values);

// Splits a text form into its lines; fails the test when a line does not end in CR LF.
std::vector<std::string> SplitTextForm(std::string_view text);

std::string JoinTextForm(const std::vector<std::string>& lines);

// "" when equal, else where the two first differ (shortened, for readable failures).
std::string FirstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

// A test name for a feature key ("popup-page" -> "popup_page").
std::string TestName(std::string_view key);

}  // namespace quorvex::test
