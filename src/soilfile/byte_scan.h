// Reading eight bytes of a user soil file at a time: the whole-block match
// of record_lines.h compares a block's words against its template and looks
// for line ends in its value fields a word at a time.
#pragma once

#include <cstdint>

namespace soil {

/// 0x80 in each byte of `word` that is zero, and nowhere else.
inline std::uint64_t ZeroBytesExactly(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

} // namespace soil
