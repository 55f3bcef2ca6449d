#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvex {

// Lines held as their text form: every line followed by CR LF, the last one included, and
// the offset at which each line begins. A line holds no line break of its own.
struct ComposedLines {
    std::string text;
    std::vector<std::size_t> starts;

    void Append(std::string_view line);
    std::size_t Count() const { return starts.size(); }
    std::string_view Line(std::size_t index) const;  // throws std::out_of_range
};

// The program's one buffer of source lines. A writer replaces its content in one call that
// composes the whole snippet; the windows and the command line read the lines back or take
// the text form.
class SourceLines {
public:
    virtual ~SourceLines() = default;

    // Replaces everything the buffer held, in one step, by the lines that compose() writes
    // into the storage it is given. That storage may be the buffer's own, reused: its text is
    // empty, and compose() sets its starts to exactly the lines it writes.
    using Composer = std::function<void(ComposedLines& into)>;
    virtual void Replace(const Composer& compose) = 0;
    virtual std::size_t Count() const = 0;
    virtual std::string Line(std::size_t index) const = 0;
    virtual std::string TextForm() const = 0;

    void Clear();
    std::vector<std::string> Lines() const;
};

// The plain in-memory buffer, for the command line and the tests.
class LineBuffer final : public SourceLines {
public:
    void Replace(const Composer& compose) override;
    std::size_t Count() const override { return lines_.Count(); }
    std::string Line(std::size_t index) const override { return std::string(lines_.Line(index)); }
    std::string TextForm() const override { return lines_.text; }

    // Appends one line, for building a buffer by hand.
    void Add(std::string_view line) { lines_.Append(line); }
    const std::string& Text() const { return lines_.text; }

private:
    ComposedLines lines_;
};

}  // namespace quorvex
