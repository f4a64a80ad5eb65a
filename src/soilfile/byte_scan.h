// Scanning the short lines of a user soil file a word at a time: a record
// is at most a few dozen bytes, for which a library call costs more than
// the scan itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace soil {

namespace detail {
inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
// A word whose high bit is set in each byte of `word` that is zero (and
// perhaps in higher bytes after one that is).
inline std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - kOnes) & ~word & kHighs;
}
inline std::uint64_t Load(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}
} // namespace detail

/// True when `text` holds byte `c` anywhere.
inline bool HoldsByte(std::string_view text, char c) {
  if (text.size() > 64) return std::memchr(text.data(), c, text.size()) != nullptr;
  const std::uint64_t pattern = detail::kOnes * static_cast<unsigned char>(c);
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8)
    if (detail::ZeroBytes(detail::Load(text.data() + i) ^ pattern) != 0) return true;
  for (; i < text.size(); ++i)
    if (text[i] == c) return true;
  return false;
}

/// The offset of the first byte `c` in `text`, or npos.
inline std::size_t FindByte(std::string_view text, char c) {
  if (!HoldsByte(text, c)) return std::string_view::npos;
  return text.find(c);
}

/// True when `text` holds neither of the bytes `a` and `b`.
inline bool HoldsNeither(std::string_view text, char a, char b) {
  if (text.size() > 64) return !HoldsByte(text, a) && !HoldsByte(text, b);
  const std::uint64_t first = detail::kOnes * static_cast<unsigned char>(a);
  const std::uint64_t second = detail::kOnes * static_cast<unsigned char>(b);
  auto holds = [&](std::size_t at) {
    std::uint64_t word = detail::Load(text.data() + at);
    return (detail::ZeroBytes(word ^ first) | detail::ZeroBytes(word ^ second)) != 0;
  };
  if (text.size() < 8) {
    return std::none_of(text.begin(), text.end(), [&](char c) { return c == a || c == b; });
  }
  // Whole words, the last one overlapping the one before.
  for (std::size_t i = 0; i + 8 < text.size(); i += 8)
    if (holds(i)) return false;
  return !holds(text.size() - 8);
}

/// True when the `n` bytes at `x` and at `y` are the same.
inline bool SameBytes(const char* x, const char* y, std::size_t n) {
  if (n < 8) return std::equal(x, x + n, y);
  for (std::size_t i = 0; i + 8 < n; i += 8)
    if (detail::Load(x + i) != detail::Load(y + i)) return false;
  return detail::Load(x + n - 8) == detail::Load(y + n - 8);
}

/// True when every byte of `text` is `c`.
inline bool AllBytesAre(std::string_view text, char c) {
  if (text.size() < 8) return std::all_of(text.begin(), text.end(), [c](char b) { return b == c; });
  const std::uint64_t pattern = detail::kOnes * static_cast<unsigned char>(c);
  for (std::size_t i = 0; i + 8 < text.size(); i += 8)
    if (detail::Load(text.data() + i) != pattern) return false;
  return detail::Load(text.data() + text.size() - 8) == pattern;
}

} // namespace soil
