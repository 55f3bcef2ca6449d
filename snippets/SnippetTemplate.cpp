/*
 * Parses a snippet's lines into one literal string and replays it with the field values put in.
 * The constructor ends a stretch at each field placeholder, while an address is merged into the
 * literal text at once. A value's length is unknown until Write, so line starts are kept relative
 * to their stretch and Write rebases them on the text composed so far. Both go through stretches_
 * and lineStarts_ in the same order, tied together by each stretch's count of starts.
 */
#include "SnippetTemplate.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

#include "Addresses.h"

namespace quorvex {

namespace {

constexpr std::string_view kOpen = "⟦";
constexpr std::string_view kClose = "⟧";
// An estimate in bytes; longer values only cost another allocation.
constexpr std::size_t kRoomPerField = 64;

struct NamedAddress {
    std::string_view name;
    std::string_view value;
};

constexpr NamedAddress kAddresses[] = {
    {"SiteAddress", SiteAddress},
    {"FormMailEndpoint", FormMailEndpoint},
    {"MetasearchScriptAddress", MetasearchScriptAddress},
    {"ExampleDomainAddress", ExampleDomainAddress},
};

}  // namespace

SnippetTemplate::SnippetTemplate(std::span<const std::string_view> lines)
{
    const auto offset = [this] { return static_cast<std::uint32_t>(literal_.size()); };

    stretches_.emplace_back();
    for (std::string_view rest : lines) {
        // With the lines "a⟦Edit1⟧b" and "c", the second line begins at 4 in literal_ and its
        // stretch at 1, so 3 is stored.
        lineStarts_.push_back(offset() - stretches_.back().first);
        ++stretches_.back().starts;
        for (std::size_t open = rest.find(kOpen); open != std::string_view::npos; open = rest.find(kOpen)) {
            literal_ += rest.substr(0, open);
            rest.remove_prefix(open + kOpen.size());
            const std::size_t close = rest.find(kClose);
            if (close == std::string_view::npos)
                throw std::logic_error("unclosed placeholder in snippet line");
            const std::string_view name = rest.substr(0, close);
            rest.remove_prefix(close + kClose.size());

            if (const auto field = FieldNamed(name)) {
                Stretch& stretch = stretches_.back();
                stretch.size = offset() - stretch.first;
                stretch.field = *field;
                stretch.hasField = true;
                stretch.isInteger = Info(*field).kind == FieldKind::Integer;
                // Two adjacent placeholders leave a stretch of size 0 between them. The vector may
                // move its elements here, so the reference stretch must not be used afterwards.
                stretches_.emplace_back().first = offset();
                if (std::find(fields_.begin(), fields_.end(), *field) == fields_.end())
                    fields_.push_back(*field);
                continue;
            }
            const auto address = std::find_if(std::begin(kAddresses), std::end(kAddresses),
                                              [&](const NamedAddress& a) { return a.name == name; });
            if (address == std::end(kAddresses))
                throw std::logic_error("unknown placeholder in snippet line: " + std::string(name));
            literal_ += address->value;
        }
        literal_ += rest;
        literal_ += "\r\n";
    }
    stretches_.back().size = offset() - stretches_.back().first;
}

void SnippetTemplate::Write(const FieldValues& fields, SourceLines& lines) const
{
    lines.Replace([&](ComposedLines& snippet) {
        std::string& text = snippet.text;
        // Room for the fields' values too, so that typical ones need no second allocation.
        text.reserve(literal_.size() + kRoomPerField * (stretches_.size() - 1));
        // Sized once and filled in place: one push_back per line would cost more than the text.
        snippet.starts.resize(lineStarts_.size());
        std::size_t* start = snippet.starts.data();
        const std::uint32_t* offset = lineStarts_.data();
        for (const Stretch& stretch : stretches_) {
            const std::size_t base = text.size();
            text.append(literal_.data() + stretch.first, stretch.size);
            // If Edit1 holds "xyz" in the constructor's example, base is 4 for the second stretch
            // and the line "c" starts at 4 + 3 = 7.
            for (const std::uint32_t* end = offset + stretch.starts; offset != end;)
                *start++ = base + *offset++;
            if (!stretch.hasField)
                continue;
            if (stretch.isInteger) {
                char digits[16];
                // The longest value, -2147483648, takes 11 characters, so the conversion cannot
                // run out of room and its error code is not checked.
                const auto end = std::to_chars(digits, digits + sizeof digits, fields.Integer(stretch.field)).ptr;
                text.append(digits, end);
            } else {
                // The value is not searched for placeholders, so a "⟦" typed into a field stays
                // plain text.
                text += fields.Text(stretch.field);
            }
        }
    });
}

}  // namespace quorvex
