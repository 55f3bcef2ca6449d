#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "Fields.h"
#include "SourceLines.h"

namespace quorvex {

// The ten snippet writers. Each clears the source lines and appends its snippet, reading
// the fields it needs at the moment it inserts them. None can fail on any field content.
void WriteBreakFrames(const FieldValues& fields, SourceLines& lines);
void WriteBookmarkUs(const FieldValues& fields, SourceLines& lines);
void WriteEmailThisPage(const FieldValues& fields, SourceLines& lines);
void WriteSetHomepage(const FieldValues& fields, SourceLines& lines);
void WriteLogoBranding(const FieldValues& fields, SourceLines& lines);
void WriteFramelessPopup(const FieldValues& fields, SourceLines& lines);
void WriteBrowserEntry(const FieldValues& fields, SourceLines& lines);
void WriteLanguage(const FieldValues& fields, SourceLines& lines);
void WriteMetasearch(const FieldValues& fields, SourceLines& lines);
void WritePopupPage(const FieldValues& fields, SourceLines& lines);

using Writer = void (*)(const FieldValues& fields, SourceLines& lines);

struct Feature {
    std::string_view key;   // the command line's name for it, e.g. "popup-page"
    std::string_view name;  // e.g. "Popup Page"
    Writer write;
    std::span<const std::string_view> table;  // the snippet's lines, placeholders included
};

// The ten features in the order of the generator window's menu.
std::span<const Feature> Catalogue();
const Feature* FeatureKeyed(std::string_view key);
// The fields a feature's writer reads, in order of first use.
std::vector<Field> FieldsReadBy(const Feature& feature);

}  // namespace quorvex
