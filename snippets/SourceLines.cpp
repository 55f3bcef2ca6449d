#include "SourceLines.h"

#include <stdexcept>
#include <utility>

namespace quorvex {

namespace {
constexpr std::string_view kLineEnd = "\r\n";
}

void ComposedLines::Append(std::string_view line)
{
    starts.push_back(text.size());
    text.append(line);
    text.append(kLineEnd);
}

std::string_view ComposedLines::Line(std::size_t index) const
{
    const std::size_t start = starts.at(index);
    const std::size_t end = index + 1 < starts.size() ? starts[index + 1] : text.size();
    return std::string_view(text).substr(start, end - start - kLineEnd.size());
}

void SourceLines::Clear()
{
    Replace([](ComposedLines& into) { into.starts.clear(); });
}

void LineBuffer::Replace(const Composer& compose)
{
    // The starts are left as they are: compose() sizes them, and zeroing them first would
    // cost a writer more than its text.
    lines_.text.clear();
    compose(lines_);
}

std::vector<std::string> SourceLines::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i)
        lines.push_back(Line(i));
    return lines;
}

}  // namespace quorvex
