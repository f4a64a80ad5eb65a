// The digits of a number as they are read, one at a time: the significant
// ones, kept up to a bound, the place of the point among them, and the plain
// integer that digits before the point make.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace soil {

/// A run of decimal digits with memory bounded whatever its length: the
/// first kMaxDigits significant digits are kept, and of the rest only
/// whether one of them is not zero. value = 0.<significant> * 10^point_shift.
class DigitString {
public:
  /// More significant digits than any double needs to be correctly rounded.
  static constexpr std::size_t kMaxDigits = 800;

  void Clear() {
    length_ = 0;
    count_ = 0;
    point_shift_ = 0;
    magnitude_ = 0;
    sticky_ = false;
  }

  /// Adds a digit ('0' to '9') before the point.
  void AddIntegerDigit(char c) {
    ++length_;
    if (magnitude_ < kMagnitudeLimit) magnitude_ = magnitude_ * 10 + static_cast<unsigned>(c - '0');
    if (count_ == 0 && c == '0') return; // a leading zero adds nothing
    ++point_shift_;
    Keep(c);
  }

  /// Adds a digit after the point.
  void AddFractionDigit(char c) {
    ++length_;
    if (count_ == 0 && c == '0') {
      --point_shift_; // a zero before the first significant digit moves the point
      return;
    }
    Keep(c);
  }

  /// No digit at all.
  bool empty() const { return length_ == 0; }
  /// Every digit added, leading zeros included.
  std::size_t length() const { return length_; }
  /// The significant digits kept, as characters.
  std::span<const unsigned char> significant() const { return {digits_.data(), count_}; }
  /// A nonzero digit beyond those kept.
  bool sticky() const { return sticky_; }
  std::int64_t point_shift() const { return point_shift_; }
  /// The integer the digits before the point make, saturated above 2^33.
  std::uint64_t magnitude() const { return magnitude_; }

  /// Character `i` (below length()) of a run of digits before the point.
  char IntegerCharacter(std::size_t i) const {
    std::size_t leading_zeros = length_ - static_cast<std::size_t>(point_shift_);
    if (i < leading_zeros) return '0';
    i -= leading_zeros;
    return i < count_ ? static_cast<char>(digits_[i]) : '0';
  }

private:
  // Beyond any 32-bit value: the plain integer form stops counting here.
  static constexpr std::uint64_t kMagnitudeLimit = std::uint64_t{1} << 33;

  void Keep(char c) {
    if (count_ < kMaxDigits)
      digits_[count_++] = static_cast<unsigned char>(c);
    else if (c != '0')
      sticky_ = true;
  }

  std::size_t length_ = 0;
  std::size_t count_ = 0;
  std::int64_t point_shift_ = 0;
  std::uint64_t magnitude_ = 0;
  bool sticky_ = false;
  // Only the first count_ are set (unsigned, so that copying the rest is
  // harmless).
  std::array<unsigned char, kMaxDigits> digits_;
};

} // namespace soil
