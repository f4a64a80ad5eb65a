// The reply stream: console input seen as a sequence of lines, read one
// character at a time through a bounded buffer.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "schema/io_types.h"

namespace soil {

/// Lines end at LF; a CR right before the LF is not part of the line, and a
/// last line without LF is still a line. A line holding only Ctrl-Z (code 26)
/// is the end of input. Memory stays bounded whatever the line length: the
/// stream never holds more than one block plus a few bytes of look-ahead.
class ReplyStream {
public:
  /// Peek's answer at the end of the current line.
  static constexpr int kEndOfLine = -1;

  explicit ReplyStream(ByteSource& source, std::size_t block_size = 64 * 1024);

  /// Skips what is left of the current line and moves to the start of the
  /// next one. False at the end of input or after an interrupt.
  bool NextLine() {
    // Mostly the LF right after a reply, with the next line's first byte
    // buffered and not a Ctrl-Z.
    if (in_line_ && !interrupted_ && end_ - pos_ >= 2 && buffer_[pos_] == '\n' &&
        buffer_[pos_ + 1] != kControlZ) {
      ++pos_;
      return true;
    }
    return NextLineAtEdge();
  }

  /// The next character of the current line (0 to 255), or kEndOfLine.
  int Peek() {
    // Most characters are neither line ends nor at the end of the block;
    // an LF always ends the line.
    if (pos_ < end_) {
      auto c = static_cast<unsigned char>(buffer_[pos_]);
      if (c == '\n') return kEndOfLine;
      if (c != '\r') return c;
    }
    return PeekAtEdge();
  }

  /// Moves past the character Peek returned; not at the end of a line.
  void Advance() { ++pos_; }

  /// What is buffered from the current position on, without reading more
  /// (empty when nothing is): for taking a run of characters that are not
  /// line ends at once, then moving past them with Advance(n).
  std::string_view Buffered() const { return {buffer_.get() + pos_, end_ - pos_}; }

  /// Moves past `n` characters of Buffered(), none of them a line end.
  void Advance(std::size_t n) { pos_ += n; }

  /// True once the source reported an interrupt; the stream then ends.
  bool interrupted() const { return interrupted_; }

private:
  static constexpr char kControlZ = 26;

  // NextLine for all but its most common case.
  bool NextLineAtEdge();

  // Peek at the end of the buffered bytes, at an LF or at a CR.
  int PeekAtEdge();

  // At a Ctrl-Z that starts a line: is it alone on its line?
  bool ControlZAlone();

  // Moves past the next LF, or to the end of the input.
  void SkipPastLineEnd();

  // Makes at least `need` bytes available from pos_ unless the input ends
  // first; returns the number available (which may be less).
  std::size_t Fill(std::size_t need) {
    std::size_t have = end_ - pos_;
    return have >= need ? have : Refill(need);
  }
  std::size_t Refill(std::size_t need);

  ByteSource& source_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool in_line_ = false;
  bool ended_ = false;
  bool interrupted_ = false;
};

} // namespace soil
