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
}

void SnippetTemplate::Write(const FieldValues& fields, SourceLines& lines) const
{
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
