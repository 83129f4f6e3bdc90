#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace core {

// Takes fields one after the other, not line by line: a field is the text between its double
// quotes, ended by the comma or line end that follows. Fields run on across lines.
class FieldReader {
  public:
    // Reads these bytes in place; they must outlive the reader and the fields taken from it.
    explicit FieldReader(std::string_view bytes)
        : begin_(bytes.data()), pos_(begin_), end_(pos_ + bytes.size()) {}
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;

    // False at the end of the input. A quote still open at the end of its line marks the
    // input damaged and ends the reading.
    bool Next(std::string& field);
    // The same without a copy: the field points into the input. Most fields are a quoted text
    // followed at once by a comma or the line end; they are taken here, the others by TakeField.
    bool Next(std::string_view& field) {
        const char* const open = pos_;
        if (open == end_ || *open != '"')
            return TakeField(field);
        const char* const lineEnd = LineEnd(open);
        const char* const close = static_cast<const char*>(
            std::memchr(open + 1, '"', static_cast<size_t>(lineEnd - open - 1)));
        if (close == nullptr || close + 1 == end_ || (close[1] != ',' && close + 1 != lineEnd))
            return TakeField(field);
        field = {open + 1, static_cast<size_t>(close - open - 1)};
        pos_ = AfterDelimiter(close + 1);
        return true;
    }
    // The same, for a field whose text is not needed.
    bool Skip();
    // Takes count fields at once when they are all quoted, parted by "," alone, and the last one
    // ends its line. False, with nothing taken, when the record has any other form.
    bool NextUsualRecord(std::string_view* fields, int count);
    bool Damaged() const { return damaged_; }
    // Where the next field is looked for.
    const char* Position() const { return pos_; }
    // Whether the field last taken ended its line, or the input, rather than at a comma.
    bool LineEnded() const { return pos_ == begin_ || pos_[-1] != ','; }
    // Moves past the blank lines before the next field, to the start of its line, or of the last
    // line when no field follows; gives where that is. Never moves back past the position. Most
    // records begin at once with a quote.
    const char* SkipBlankLines() {
        return pos_ != end_ && *pos_ == '"' ? pos_ : SkipBlankLinesFrom();
    }

  private:
    // Takes any field from pos_, past the blanks and line ends before it.
    bool TakeField(std::string_view& field);
    // The first CR or LF from this byte on, or end_; looked for once per line.
    const char* LineEnd(const char* from) {
        return lineEnd_ != nullptr && lineEnd_ >= from ? lineEnd_ : NextLineEnd(from);
    }
    const char* NextLineEnd(const char* from);
    const char* SkipBlankLinesFrom();
    // Where the next field begins after this comma or line end: CR LF is one line end.
    const char* AfterDelimiter(const char* delimiter) const {
        if (delimiter == end_)
            return end_;
        if (*delimiter == '\r' && delimiter + 1 < end_ && delimiter[1] == '\n')
            return delimiter + 2;
        return delimiter + 1;
    }

    const char* begin_ = nullptr;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    const char* lineEnd_ = nullptr;
    bool damaged_ = false;
};

} // namespace core
