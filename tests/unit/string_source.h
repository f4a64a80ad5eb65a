// Test input: bytes delivered from memory, a few at a time, so that every
// buffer boundary of the reply stream gets crossed.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "format/byte_source.h"

namespace soil::testing {

class StringSource final : public ByteSource {
public:
  explicit StringSource(std::string bytes, std::size_t chunk = 3)
      : bytes_(std::move(bytes)), chunk_(chunk) {}

  SourceRead Read(std::span<char> buffer) override {
    ++reads_;
    if (pos_ == bytes_.size())
      return {0, interrupt_at_end_ ? SourceStatus::kInterrupted : SourceStatus::kEnd};
    std::size_t n = std::min({chunk_, buffer.size(), bytes_.size() - pos_});
    std::memcpy(buffer.data(), bytes_.data() + pos_, n);
    pos_ += n;
    return {n, SourceStatus::kData};
  }

  /// Once the bytes are used up, report an interrupt instead of the end.
  void InterruptAtEnd() { interrupt_at_end_ = true; }
  std::size_t reads() const { return reads_; }
  std::size_t consumed() const { return pos_; }

private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
  std::size_t reads_ = 0;
  bool interrupt_at_end_ = false;
};

} // namespace soil::testing
