#include "SourceLines.h"

namespace quorvex {

namespace {
constexpr std::string_view kLineEnd = "\r\n";
}

std::vector<std::string> SourceLines::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i)
        lines.push_back(Line(i));
    return lines;
}

std::string SourceLines::TextForm() const
{
    std::string text;
    for (std::size_t i = 0; i < Count(); ++i) {
        text += Line(i);
        text += kLineEnd;
    }
    return text;
}

void LineBuffer::Clear()
{
    text_.clear();
    starts_.clear();
}

void LineBuffer::Add(std::string_view line)
{
    starts_.push_back(text_.size());
    text_.append(line);
    text_.append(kLineEnd);
}

std::string LineBuffer::Line(std::size_t index) const
{
    const std::size_t start = starts_.at(index);
    const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_.size();
    return text_.substr(start, end - start - kLineEnd.size());
}

}  // namespace quorvex
