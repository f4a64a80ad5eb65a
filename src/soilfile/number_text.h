// Numbers as text for people and other programs, correctly rounded by
// std::to_chars.
#pragma once

#include <array>
#include <charconv>
#include <string>

namespace soil {

/// The shortest decimal text of `value` that std::from_chars reads back as
/// the same value of its type (1.49F gives "1.49", 6.0 gives "6").
template <typename Number> std::string ShortestText(Number value) {
  std::array<char, 64> buffer{};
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
