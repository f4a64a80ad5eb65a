// Numbers as text for people and other programs, correctly rounded by
// std::to_chars.
#pragma once

#include <array>
#include <charconv>
#include <string>

namespace soil {

/// The shortest decimal text that reads back as `value`.
inline std::string ShortestText(double value) {
  std::array<char, 32> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return {buffer.data(), result.ptr};
}

/// `value` with `decimals` decimals.
inline std::string FixedText(double value, int decimals) {
  std::array<char, 400> buffer{}; // room for the largest double in fixed form
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                              std::chars_format::fixed, decimals);
  return {buffer.data(), result.ptr};
}

} // namespace soil
