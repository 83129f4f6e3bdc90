#pragma once

#include "platform/input_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace core {

enum class WindowRead { Ready, Failed, RecordTooLong };

// The configuration read a window at a time through one block on the stack: Quillstart's start
// costs less than with the file mapped, and an open in Quilldesk holds no more of the file than
// a window. A window ends just after a line end, or at the end of the file, so no field runs
// past it; a record may, since records run on across lines, and is then read again at the start
// of the next window. A window holds at most the longest record it is made for, so the reader's
// memory stays within it whatever the file holds.
class BlockReader {
  public:
    BlockReader(platform::InputFile& file, size_t longestRecord)
        : file_(file), longestRecord_(longestRecord), unread_(static_cast<size_t>(file.Size())) {}

    // Moves on to the next window, which begins with the bytes of this one from keepFrom on and
    // reaches further.
    WindowRead Next(size_t keepFrom) {
        filled_ -= keepFrom;
        std::memmove(Data(), Data() + keepFrom, filled_);
        // What lies past this window holds no line end.
        size_t searchFrom = window_ - keepFrom;
        for (;;) {
            if (filled_ == Capacity()) {
                if (Capacity() == longestRecord_)
                    return WindowRead::RecordTooLong;
                Grow();
            }
            const size_t room = Capacity() - filled_;
            const ssize_t got = file_.Read(Data() + filled_, std::min(room, unread_));
            if (got < 0)
                return WindowRead::Failed;
            unread_ -= static_cast<size_t>(got);
            filled_ += static_cast<size_t>(got);
            last_ = static_cast<size_t>(got) < room;
            window_ = filled_;
            if (last_) {
                // The end-of-file mark (Ctrl-Z) that many Windows 95 editors wrote last is no
                // part of the text.
                if (window_ > 0 && Data()[window_ - 1] == kEndOfFileMark)
                    --window_;
                return WindowRead::Ready;
            }
            for (size_t at = filled_; at > searchFrom; --at)
                if (Data()[at - 1] == '\r' || Data()[at - 1] == '\n') {
                    window_ = at;
                    return WindowRead::Ready;
                }
            searchFrom = filled_;
        }
    }
    std::string_view Bytes() const { return {Data(), window_}; }
    // The window reaches the end of the file.
    bool Last() const { return last_; }

  private:
    static constexpr size_t kBlock = 16 * 1024;
    static constexpr char kEndOfFileMark = '\x1a';

    char* Data() { return longLine_.empty() ? block_ : longLine_.data(); }
    const char* Data() const { return longLine_.empty() ? block_ : longLine_.data(); }
    size_t Capacity() const { return longLine_.empty() ? kBlock : longLine_.size(); }
    // A record longer than the block takes a larger buffer, twice as large each time, up to the
    // longest record.
    void Grow() {
        if (longLine_.empty())
            longLine_.assign(block_, kBlock);
        longLine_.resize(std::min(2 * longLine_.size(), longestRecord_));
    }

    platform::InputFile& file_;
    size_t longestRecord_;
    // As far as its size at the opening: a file that grows meanwhile is read no further.
    size_t unread_;
    // On the stack: its pages, once touched, serve the library comparison that follows.
    char block_[kBlock];
    std::string longLine_;
    size_t filled_ = 0; // bytes read into the buffer
    size_t window_ = 0; // of them, the ones of the window
    bool last_ = false;
};

} // namespace core
