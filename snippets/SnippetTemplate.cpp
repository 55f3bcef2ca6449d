#include "SnippetTemplate.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "Addresses.h"

namespace quorvex {

namespace {

constexpr std::string_view kOpen = "⟦";
constexpr std::string_view kClose = "⟧";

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
    for (std::string_view rest : lines) {
        const std::size_t first = pieces_.size();
        while (!rest.empty()) {
            const std::size_t open = rest.find(kOpen);
            if (open != 0)
                pieces_.push_back({rest.substr(0, open)});
            if (open == std::string_view::npos)
                break;
            rest.remove_prefix(open + kOpen.size());
            const std::size_t close = rest.find(kClose);
            if (close == std::string_view::npos)
                throw std::logic_error("unclosed placeholder in snippet line");
            const std::string_view name = rest.substr(0, close);
            rest.remove_prefix(close + kClose.size());

            if (const auto field = FieldNamed(name)) {
                pieces_.push_back({{}, *field, true});
                if (std::find(fields_.begin(), fields_.end(), *field) == fields_.end())
                    fields_.push_back(*field);
                continue;
            }
            const auto address = std::find_if(std::begin(kAddresses), std::end(kAddresses),
                                              [&](const NamedAddress& a) { return a.name == name; });
            if (address == std::end(kAddresses))
                throw std::logic_error("unknown placeholder in snippet line: " + std::string(name));
            pieces_.push_back({address->value});
        }
        lines_.push_back({first, pieces_.size() - first});
    }

    stretches_.emplace_back();
    for (const Line& line : lines_) {
        Stretch* stretch = &stretches_.back();
        lineStarts_.push_back(static_cast<std::uint32_t>(literal_.size() - stretch->first));
        ++stretch->starts;
        for (std::size_t i = line.first; i < line.first + line.count; ++i) {
            const Piece& piece = pieces_[i];
            if (!piece.isField) {
                literal_ += piece.text;
                continue;
            }
            stretch->size = static_cast<std::uint32_t>(literal_.size() - stretch->first);
            stretch->field = piece.field;
            stretch->hasField = true;
            stretch->isInteger = Info(piece.field).kind == FieldKind::Integer;
            stretch = &stretches_.emplace_back();
            stretch->first = static_cast<std::uint32_t>(literal_.size());
        }
        literal_ += "\r\n";
    }
    stretches_.back().size = static_cast<std::uint32_t>(literal_.size() - stretches_.back().first);
}

void SnippetTemplate::Compose(const FieldValues& fields, LineBuffer& lines) const
{
    std::string& text = lines.text_;
    std::vector<std::size_t>& starts = lines.starts_;
    text.clear();
    // Sized once and filled in place: one push_back per line would cost more than the text.
    starts.resize(lineStarts_.size());
    std::size_t* start = starts.data();
    const std::uint32_t* offset = lineStarts_.data();
    for (const Stretch& stretch : stretches_) {
        const std::size_t base = text.size();
        text.append(literal_.data() + stretch.first, stretch.size);
        for (const std::uint32_t* end = offset + stretch.starts; offset != end;)
            *start++ = base + *offset++;
        if (!stretch.hasField)
            continue;
        if (stretch.isInteger) {
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, fields.Integer(stretch.field)).ptr;
            text.append(digits, end);
        } else {
            text += fields.Text(stretch.field);
        }
    }
}

void SnippetTemplate::Write(const FieldValues& fields, SourceLines& lines) const
{
    // The plain buffer takes the whole text at once: the same bytes and lines, far fewer steps.
    if (typeid(lines) == typeid(LineBuffer)) {
        Compose(fields, static_cast<LineBuffer&>(lines));
        return;
    }

    // One scratch line per thread, so composing a line allocates only while it grows.
    thread_local std::string scratch;

    lines.Clear();
    for (const Line& line : lines_) {
        if (line.count == 0) {
            lines.Add({});
            continue;
        }
        if (line.count == 1 && !pieces_[line.first].isField) {
            lines.Add(pieces_[line.first].text);
            continue;
        }
        scratch.clear();
        for (std::size_t i = line.first; i < line.first + line.count; ++i) {
            const Piece& piece = pieces_[i];
            if (!piece.isField) {
                scratch += piece.text;
            } else if (Info(piece.field).kind == FieldKind::Integer) {
                char digits[16];
                const auto end = std::to_chars(digits, digits + sizeof digits, fields.Integer(piece.field)).ptr;
                scratch.append(digits, end);
            } else {
                scratch += fields.Text(piece.field);
            }
        }
        lines.Add(scratch);
    }
}

}  // namespace quorvex
