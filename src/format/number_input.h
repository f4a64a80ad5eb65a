// Reading one numeric value, character by character: the integer and real
// forms of a free-form reply, with the value computed once the number ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace soil {

/// Is c one of the characters that end a numeric value (blank, tab, comma,
/// slash, closing parenthesis, or the end of the line, given as a negative)?
bool EndsNumber(int c);

/// Scans one number fed to it a character at a time. The scanner keeps at
/// most a fixed number of significant digits (plus a sticky digit for the
/// rest), so its memory stays bounded for numbers of any length.
class NumberScanner {
public:
  /// An integer reply refuses a sign right after plain digits (1+1), which
  /// a real reply reads as an exponent.
  explicit NumberScanner(bool integer_reply) : integer_reply_(integer_reply) {}

  enum class Step {
    kMore,            ///< the character belongs to the number; feed the next
    kDone,            ///< the number ended before this character
    kSyntaxError,     ///< the character cannot stand here
    kConversionError, ///< the reply is a number that cannot be converted
  };

  /// Feeds the next character (kEndOfLine is any negative value).
  Step Feed(int c) {
    // Most characters fed are digits among the digits of a number.
    bool in_digits = state_ == State::kIntegerDigits || state_ == State::kFractionDigits;
    if (in_digits && c >= '0' && c <= '9') {
      AddDigit(static_cast<char>(c), state_ == State::kFractionDigits);
      return Step::kMore;
    }
    return FeedAny(c);
  }

  /// The value for an integer reply; valid after kDone. A plain integer
  /// outside the 32-bit range gives false (a conversion failure); a number
  /// with a point or an exponent is truncated toward zero, keeping the low
  /// 32 bits.
  bool IntegerValue(std::int32_t& value) const;

  /// The value for a real reply: evaluated in double precision, then rounded
  /// to single. False when its magnitude is beyond the single range.
  bool RealValue(float& value) const;

  /// The value in double precision; false when it overflows.
  bool DoubleValue(double& value) const;

  /// Digits kept before the rest only decide the rounding; more than any
  /// double needs to be correctly rounded.
  static constexpr std::size_t kMaxDigits = 800;

private:
  enum class State {
    kStart,
    kAfterSign,
    kLeadingPoint, // a point with no digit before it
    kIntegerDigits,
    kFractionDigits,
    kExponentLetter,
    kExponentSign,
    kExponentDigits,
    kLogical,
  };

  // Feed for any character in any state.
  Step FeedAny(int c);

  // The plain integer form stops counting here: beyond any 32-bit value.
  static constexpr std::uint64_t kMagnitudeLimit = std::uint64_t{1} << 33;

  void AddDigit(char c, bool after_point) {
    if (!after_point && magnitude_ < kMagnitudeLimit)
      magnitude_ = magnitude_ * 10 + static_cast<unsigned>(c - '0');
    if (digit_count_ == 0 && c == '0') {
      // A leading zero only moves the point, and only after it.
      if (after_point) --point_shift_;
      return;
    }
    if (!after_point) ++point_shift_;
    if (digit_count_ < kMaxDigits)
      digits_[digit_count_++] = static_cast<unsigned char>(c);
    else if (c != '0')
      sticky_ = true;
  }

  bool integer_reply_;
  State state_ = State::kStart;
  bool has_sign_ = false;
  bool negative_ = false;
  bool has_point_ = false;
  bool has_exponent_ = false;
  bool exponent_negative_ = false;
  std::int64_t exponent_ = 0;    // saturated well beyond any double's range
  std::int64_t point_shift_ = 0; // value = 0.<digits_> * 10^(point_shift_ + exponent)
  std::uint64_t magnitude_ = 0;  // plain integer form, saturated above 2^32
  // The significant digits, leading zeros dropped; only the first
  // digit_count_ are set (unsigned, so that copying the rest is harmless).
  std::array<unsigned char, kMaxDigits> digits_;
  std::size_t digit_count_ = 0;
  bool sticky_ = false;      // a nonzero digit beyond kMaxDigits
  std::int32_t logical_ = 0; // the T and F forms
};

} // namespace soil
