// Reply bytes from memory for the tests, the proofs, the fuzzers and the
// benchmarks: handed out in pieces of chosen sizes, so that every buffer
// boundary of the reply stream gets crossed, with a chosen ending, and with
// a record of how the reader asked for them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "schema/memory_source.h"

namespace soil::testing {

/// What a TestSource answers once every byte has been delivered.
enum class AfterBytes {
  kEnd,       ///< the end of input
  kInterrupt, ///< a console interrupt
  kWait,      ///< more input that has not arrived yet: a console or a pipe
              ///< would make the reader wait; counted in waits(), then the end
};

class TestSource final : public ByteSource {
public:
  /// Delivers `bytes`, read n taking at most pieces[n % pieces.size()]
  /// bytes (up to kMaxPieces sizes, used in turn).
  explicit TestSource(std::string bytes, std::initializer_list<std::size_t> pieces = {kWhole},
                      AfterBytes after = AfterBytes::kEnd)
      : bytes_(std::move(bytes)), memory_(bytes_), after_(after) {
    for (std::size_t piece : pieces)
      if (piece_count_ < kMaxPieces) pieces_[piece_count_++] = std::max<std::size_t>(piece, 1);
    if (piece_count_ == 0) pieces_[piece_count_++] = kWhole;
  }
  TestSource(const TestSource&) = delete;
  TestSource& operator=(const TestSource&) = delete;

  SourceRead Read(std::span<char> buffer) override {
    if (ended_) ++reads_after_end_;
    if (buffer.empty()) ++empty_requests_;
    largest_request_ = std::max(largest_request_, buffer.size());
    const char* end = buffer.data() + buffer.size();
    if (buffer_end_ != nullptr && end != buffer_end_) one_buffer_ = false;
    buffer_end_ = end;
    std::size_t piece = pieces_[reads_++ % piece_count_];
    SourceRead got = memory_.Read(buffer.first(std::min(piece, buffer.size())));
    if (got.status == SourceStatus::kData || buffer.empty()) return got;
    ended_ = true;
    switch (after_) {
    case AfterBytes::kEnd:
      break;
    case AfterBytes::kInterrupt:
      return {0, SourceStatus::kInterrupted};
    case AfterBytes::kWait:
      ++waits_;
      break;
    }
    return {0, SourceStatus::kEnd};
  }

  /// The piece size that hands out as much as the reader asks for.
  static constexpr std::size_t kWhole = static_cast<std::size_t>(-1);
  static constexpr std::size_t kMaxPieces = 4;

  std::size_t reads() const { return reads_; }
  /// How many bytes have been delivered.
  std::size_t consumed() const { return memory_.consumed(); }
  /// Reads asked for after the source had reported its end or an interrupt.
  std::size_t reads_after_end() const { return reads_after_end_; }
  /// With AfterBytes::kWait: reads that would have waited for more input.
  std::size_t waits() const { return waits_; }
  /// Reads asked for with an empty buffer.
  std::size_t empty_requests() const { return empty_requests_; }
  /// The largest buffer a read was asked to fill.
  std::size_t largest_request() const { return largest_request_; }
  /// True while every read has asked for a buffer ending at the same place:
  /// the reader reads into one fixed buffer.
  bool one_buffer() const { return one_buffer_; }

private:
  std::string bytes_;
  MemorySource memory_; // over bytes_, so declared after it
  AfterBytes after_;
  std::array<std::size_t, kMaxPieces> pieces_{};
  std::size_t piece_count_ = 0;
  std::size_t reads_ = 0;
  std::size_t reads_after_end_ = 0;
  std::size_t waits_ = 0;
  std::size_t empty_requests_ = 0;
  std::size_t largest_request_ = 0;
  const char* buffer_end_ = nullptr;
  bool one_buffer_ = true;
  bool ended_ = false;
};

} // namespace soil::testing
