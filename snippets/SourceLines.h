#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex {

// The program's one buffer of source lines. Writers only Clear and Add; the windows and
// the command line read the lines back or take the text form. A line holds no line break
// of its own; the text form puts CR LF after every line, the last one included.
class SourceLines {
public:
    virtual ~SourceLines() = default;

    virtual void Clear() = 0;
    virtual void Add(std::string_view line) = 0;
    virtual std::size_t Count() const = 0;
    virtual std::string Line(std::size_t index) const = 0;

    std::vector<std::string> Lines() const;
    virtual std::string TextForm() const;
};

// The plain in-memory buffer: the text form is kept ready as one string, so taking it costs
// nothing and refilling a buffer reuses its storage.
class LineBuffer final : public SourceLines {
public:
    void Clear() override;
    void Add(std::string_view line) override;
    std::size_t Count() const override { return starts_.size(); }
    std::string Line(std::size_t index) const override;
    std::string TextForm() const override { return text_; }

    const std::string& Text() const { return text_; }

private:
    // Writers compose straight into text_ instead of going line by line through Add.
    friend class SnippetTemplate;

    std::string text_;
    std::vector<std::size_t> starts_;
};

}  // namespace quorvex
