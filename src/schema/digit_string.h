// The digits of a number as they are read: the significant ones, kept up to
// a bound, and the place of the point among them.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace soil {

/// A run of decimal digits with memory bounded whatever its length: the
/// first kMaxDigits significant digits are kept, and of the rest only
/// whether one of them is not zero. value = 0.<significant> * 10^point_shift.
class DigitString {
public:
  /// More significant digits than any double needs to be correctly rounded.
  static constexpr std::size_t kMaxDigits = 800;

  void Clear() {
    leading_zeros_ = 0;
    count_ = 0;
    point_shift_ = 0;
    sticky_ = false;
  }

  /// Takes the digits that `text` starts with as digits before the point;
  /// returns how many it took.
  std::size_t TakeIntegerDigits(std::string_view text) { return Take(text, true); }

  /// Takes the digits that `text` starts with as digits after the point.
  std::size_t TakeFractionDigits(std::string_view text) { return Take(text, false); }

  /// The significant digits kept, as characters.
  std::span<const char> significant() const { return {text_.data() + kHead, count_}; }
  /// A nonzero digit beyond those kept.
  bool sticky() const { return sticky_; }
  std::int64_t point_shift() const { return point_shift_; }

  /// The value times 10^exponent as decimal text for from_chars, made in
  /// place, with a 1 after the digits kept standing for the nonzero digits
  /// that were not: "<integer digits>.<fraction digits>" when all the
  /// integer digits are kept and no exponent is given, as most replies are;
  /// "0.<significant>e<point_shift + exponent>" for the others. It moves the
  /// digits: the last use of them.
  std::string_view DecimalText(std::int64_t exponent) {
    char* digits = text_.data() + kHead;
    char* end = digits + count_;
    if (exponent == 0 && point_shift_ > 0 && static_cast<std::size_t>(point_shift_) <= count_) {
      // The integer digits one place to the left, the point after them.
      auto integer = static_cast<std::size_t>(point_shift_);
      char* first = text_.data() + kHead - 1;
      for (std::size_t i = 0; i < integer; ++i)
        first[i] = digits[i];
      first[integer] = '.';
      if (sticky_) *end++ = '1';
      return {first, static_cast<std::size_t>(end - first)};
    }
    text_[0] = '0';
    text_[1] = '.';
    if (sticky_) *end++ = '1';
    *end++ = 'e';
    end = std::to_chars(end, text_.data() + text_.size(), point_shift_ + exponent).ptr;
    return {text_.data(), static_cast<std::size_t>(end - text_.data())};
  }

  /// For digits before the point only: none at all.
  bool empty() const { return leading_zeros_ == 0 && count_ == 0; }
  /// For digits before the point only: how many, leading zeros included.
  std::size_t length() const { return leading_zeros_ + static_cast<std::size_t>(point_shift_); }
  /// For digits before the point only: character `i`, below length().
  char IntegerCharacter(std::size_t i) const {
    if (i < leading_zeros_) return '0';
    i -= leading_zeros_;
    return i < count_ ? text_[kHead + i] : '0';
  }
  /// For digits before the point only: the integer they make, or any value
  /// above 2^32 when it is larger.
  std::uint64_t Magnitude() const {
    // Ten significant digits already make more than 2^33.
    if (point_shift_ > 10) return std::uint64_t{1} << 33;
    std::uint64_t value = 0;
    for (char c : significant())
      value = value * 10 + static_cast<unsigned>(c - '0');
    return value;
  }

private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // The members are kept in locals while digits are stored: a store of a
  // character could otherwise change them, as far as the compiler knows.
  std::size_t Take(std::string_view text, bool before_point) {
    const char* at = text.data();
    const char* end = at + text.size();
    std::size_t count = count_;
    if (count == 0) {
      // Zeros before the first significant digit add nothing to the value;
      // after the point each moves the point.
      const char* zeros = at;
      while (at != end && *at == '0')
        ++at;
      if (before_point) {
        leading_zeros_ += static_cast<std::size_t>(at - zeros);
      } else {
        point_shift_ -= at - zeros;
      }
    }
    char* kept = text_.data() + kHead + count;
    char* out = kept;
    char* full = text_.data() + kHead + kMaxDigits;
    while (at != end && IsDigit(*at) && out != full)
      *out++ = *at++;
    count_ = count + static_cast<std::size_t>(out - kept);
    if (before_point) point_shift_ += out - kept;
    if (out == full) {
      // Beyond the digits kept: only whether one of them is not zero.
      for (; at != end && IsDigit(*at); ++at) {
        if (before_point) ++point_shift_;
        sticky_ = sticky_ || *at != '0';
      }
    }
    return static_cast<std::size_t>(at - text.data());
  }

  // Where the digits start: after "0.".
  static constexpr std::size_t kHead = 2;

  std::size_t leading_zeros_ = 0;
  std::size_t count_ = 0;
  std::int64_t point_shift_ = 0;
  bool sticky_ = false;
  // Room for "0.", then the digits kept, then the rest of DecimalText. Only
  // what is in use is ever set: a reply sets no more than its own digits.
  std::array<char, kHead + kMaxDigits + 32> text_;
};

} // namespace soil
