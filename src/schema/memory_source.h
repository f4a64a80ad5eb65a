// Bytes held in memory as a byte source: replies checked or read without a
// console.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "schema/io_types.h"

namespace soil {

/// Delivers `bytes` (which must outlive it) at most `chunk` bytes per read,
/// then the end.
class MemorySource final : public ByteSource {
public:
  explicit MemorySource(std::string_view bytes, std::size_t chunk = static_cast<std::size_t>(-1))
      : bytes_(bytes), chunk_(chunk) {}

  SourceRead Read(std::span<char> buffer) override {
    std::size_t n = std::min({chunk_, buffer.size(), bytes_.size() - pos_});
    if (n == 0) return {0, SourceStatus::kEnd};
    std::memcpy(buffer.data(), bytes_.data() + pos_, n);
    pos_ += n;
    return {n, SourceStatus::kData};
  }

  /// How many bytes have been delivered.
  std::size_t consumed() const { return pos_; }

private:
  std::string_view bytes_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

} // namespace soil
