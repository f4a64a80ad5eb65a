#include "schema/reply_stream.h"

#include <cstring>

namespace soil {

namespace {
// Look-ahead beyond a block: a CR needs one more byte, a Ctrl-Z two.
constexpr std::size_t kLookAhead = 4;
} // namespace

ReplyStream::ReplyStream(ByteSource& source, std::size_t block_size)
    : source_(source), buffer_(new char[block_size + kLookAhead]),
      capacity_(block_size + kLookAhead) {}

std::size_t ReplyStream::Refill(std::size_t need) {
  while (end_ - pos_ < need && !ended_) {
    if (pos_ > 0) {
      std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
    }
    SourceRead got = source_.Read({buffer_.get() + end_, capacity_ - end_});
    if (got.status == SourceStatus::kData && got.count > 0) {
      end_ += got.count;
      continue;
    }
    ended_ = true;
    interrupted_ = got.status == SourceStatus::kInterrupted;
  }
  return end_ - pos_;
}

int ReplyStream::PeekAtEdge() {
  if (pos_ == end_ && Fill(1) == 0) return kEndOfLine;
  char c = buffer_[pos_];
  if (c == '\n') return kEndOfLine;
  // A CR counts as a line end only right before the LF.
  if (c == '\r' && Fill(2) >= 2 && buffer_[pos_ + 1] == '\n') return kEndOfLine;
  return static_cast<unsigned char>(c);
}

void ReplyStream::SkipPastLineEnd() {
  for (;;) {
    if (pos_ == end_ && Fill(1) == 0) return;
    const void* lf = std::memchr(buffer_.get() + pos_, '\n', end_ - pos_);
    if (lf != nullptr) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.get()) + 1;
      return;
    }
    pos_ = end_;
  }
}

bool ReplyStream::NextLineAtEdge() {
  if (interrupted_) return false;
  if (in_line_) {
    // Skip the rest of the line without keeping it; mostly that is the LF
    // right after the reply.
    if (pos_ < end_ && buffer_[pos_] == '\n') {
      ++pos_;
    } else {
      SkipPastLineEnd();
    }
  }
  in_line_ = false;
  if (interrupted_ || Fill(1) == 0) return false;
  if (buffer_[pos_] == kControlZ && ControlZAlone()) {
    ended_ = true;
    pos_ = end_;
    return false;
  }
  in_line_ = true;
  return true;
}

bool ReplyStream::ControlZAlone() {
  // One byte at a time, and no further than the line end: input typed or
  // piped line by line has nothing more yet.
  if (Fill(2) < 2) return true; // then the end of input
  if (buffer_[pos_ + 1] == '\n') return true;
  return buffer_[pos_ + 1] == '\r' && Fill(3) >= 3 && buffer_[pos_ + 2] == '\n';
}

} // namespace soil
