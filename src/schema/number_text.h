// Numbers as text for people and other programs, correctly rounded by
// std::to_chars.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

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

/// A count with its noun: "1 line", "2 lines" (`one` and `many` the noun's
/// two forms).
inline std::string CountText(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

/// `text` (a number as ShortestText or FixedText write it) when it shows at
/// most six significant digits, else `value` rounded to six of them.
inline std::string AtMostSixDigits(std::string text, double value) {
  constexpr int kDigits = 6;
  int digits = 0;
  bool leading = true;
  for (char c : text) {
    if (c == 'e') break;
    if (c < '0' || c > '9' || (leading && c == '0')) continue;
    leading = false;
    ++digits;
  }
  if (digits <= kDigits) return text;
  std::array<char, 64> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                              std::chars_format::general, kDigits);
  return {buffer.data(), result.ptr};
}

/// `value` for a message: its shortest text, or, with `decimals`, its text
/// with that many decimals; never more than six significant digits.
inline std::string MessageNumber(double value) {
  return AtMostSixDigits(ShortestText(value), value);
}
inline std::string MessageNumber(double value, int decimals) {
  return AtMostSixDigits(FixedText(value, decimals), value);
}

} // namespace soil
