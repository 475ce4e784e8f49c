#pragma once
// The lines of a call list's text file, read once into memory.
//
// A line ends at a carriage return, a line feed, or the pair of them; a last line without an end
// counts too, a line end at the very end of the file starts no further line. A UTF-8 byte order
// mark before the first line is not part of it. The file is only read, never changed.
//
// The text is held as UTF-8, whatever the file's encoding: a file that begins with a UTF-8 byte
// order mark or is valid UTF-8 is taken as it is, any other as Windows-1252 and converted once
// (see formats::isUtf8Text). Every position, width and sample of a loader counts the characters
// of this text.
//
// The text is held once, in a buffer that work tables may share (WorkTable::shareText), so that
// the tables made from the lines keep views into it instead of copies.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace norvane::scrub {

class TextLines {
  public:
    // Reads the whole file. Status::io when it cannot be opened or read.
    static Result<TextLines> read(const std::filesystem::path& file);
    // Lines of text already in memory.
    static TextLines fromText(std::string text);

    // The lines; found again in the text when releaseLines let them go.
    const std::vector<std::string_view>& lines() const {
        if (released_) split();
        return lines_;
    }
    std::size_t size() const { return lines().size(); }
    std::size_t bytes() const { return size_; }
    // True when the file was not UTF-8 and its Windows-1252 text was converted.
    bool fromWindows1252() const { return fromWindows1252_; }

    // The whole text (the byte order mark included) and what keeps it alive: the lines are views
    // into it for as long as an owner lives.
    std::string_view text() const { return {buffer_.get(), size_}; }
    // The text without the byte order mark: the text of the lines.
    std::string_view body() const;
    // Lets the list of lines go, until lines() is asked for again; the text stays.
    void releaseLines();

    // The lines of a text as a file's are found (no byte order mark taken off), appended to
    // `lines`.
    static void splitText(std::string_view text, std::vector<std::string_view>& lines);
    // `text` in parts of about `partBytes` bytes, each but the last ending at a line end, so that
    // the lines of the parts, in order, are the lines of the text.
    static std::vector<std::string_view> partsAtLineEnds(std::string_view text,
                                                         std::size_t partBytes);
    const std::shared_ptr<const char[]>& owner() const { return buffer_; }

    TextLines(TextLines&&) noexcept = default;
    TextLines& operator=(TextLines&&) noexcept = default;
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

  private:
    TextLines() = default;
    // Converts a text that is not UTF-8, then splits it into lines.
    void decodeAndSplit();
    void split() const;

    std::shared_ptr<const char[]> buffer_;
    std::size_t size_ = 0;
    mutable std::vector<std::string_view> lines_;  // views into buffer_
    mutable bool released_ = false;
    bool fromWindows1252_ = false;
};

}  // namespace norvane::scrub
