#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Fields.h"
#include "SourceLines.h"

namespace quorvex {

// A snippet written as its line table: one string per line, with "⟦Edit1⟧" standing for a
// field's value and "⟦FormMailEndpoint⟧" for a built-in address. The table is parsed once
// into stretches of literal text (CR LFs included), each followed by at most one field;
// Write then only copies those stretches and reads fields.
class SnippetTemplate {
public:
    // Throws std::logic_error for a placeholder that names neither a field nor an address.
    explicit SnippetTemplate(std::span<const std::string_view> lines);

    // Composes the lines in table order, reading each field where its value goes in
    // (unchanged; spin fields as decimal integers), then replaces the buffer's content with
    // them in one step.
    void Write(const FieldValues& fields, SourceLines& lines) const;

    // The fields the snippet reads, in order of first use.
    const std::vector<Field>& Fields() const { return fields_; }

private:
    struct Stretch {
        std::uint32_t first = 0;   // in literal_
        std::uint32_t size = 0;
        std::uint32_t starts = 0;  // lines beginning in it: the next ones of lineStarts_
        Field field{};
        bool hasField = false;
        bool isInteger = false;    // a spin field, written as its integer
    };

    std::vector<Field> fields_;
    std::string literal_;
    std::vector<std::uint32_t> lineStarts_;  // each line's offset within its stretch
    std::vector<Stretch> stretches_;
};

}  // namespace quorvex
