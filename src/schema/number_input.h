// Editing one numeric value, character by character: the integer and real
// forms of a free-form reply, with the value computed once the number ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "schema/digit_string.h"

namespace soil {

/// Is c one of the characters that end a numeric value (blank, tab, comma,
/// slash, closing parenthesis, or the end of the line, given as a negative)?
bool EndsNumber(int c);

/// Edits one number fed to it a character at a time, its digits going into
/// a DigitString, so that its memory stays bounded for numbers of any
/// length.
class NumberScanner {
public:
  /// Continues the number whose leading digits are `digits` (empty when the
  /// number does not start with a digit); its further digits go there too.
  /// An integer reply refuses a sign right after plain digits (1+1), which a
  /// real reply reads as an exponent.
  NumberScanner(bool integer_reply, DigitString& digits)
      : integer_reply_(integer_reply),
        state_(digits.empty() ? State::kStart : State::kIntegerDigits), digits_(digits) {}

  enum class Step {
    kMore,            ///< the character belongs to the number; feed the next
    kDone,            ///< the number ended before this character
    kSyntaxError,     ///< the character cannot stand here
    kConversionError, ///< the reply is a number that cannot be converted
  };

  /// Feeds the next character (kEndOfLine is any negative value).
  Step Feed(int c);

  /// Feeds the characters of `text` up to its end, its first LF (the end of
  /// the line, fed as such) or its first CR (which only the stream can tell
  /// a line end or not), stopping where the number ends or fails; `used` is
  /// set to the characters taken (kMore for each).
  Step FeedText(std::string_view text, std::size_t& used) {
    used = 0;
    for (;;) {
      used += TakeDigits(text.substr(used));
      if (used == text.size()) return Step::kMore;
      char c = text[used];
      if (c == '.' && TakePoint()) {
        ++used; // the most common step of all but digits, taken here
        continue;
      }
      if (c == '\n') return Feed(-1); // the line ends here
      if (c == '\r') return Step::kMore;
      Step step = Feed(static_cast<unsigned char>(c));
      if (step != Step::kMore) return step;
      ++used;
    }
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

  // Takes the run of digits that `text` starts with, as far as the number
  // accepts digits where it stands (in every part but after a logical),
  // and moves to that part's digits; returns how many it took.
  std::size_t TakeDigits(std::string_view text) {
    std::size_t n = 0;
    switch (state_) {
    case State::kStart:
    case State::kAfterSign:
    case State::kIntegerDigits:
      n = digits_.TakeIntegerDigits(text);
      if (n > 0) state_ = State::kIntegerDigits;
      break;
    case State::kLeadingPoint:
    case State::kFractionDigits:
      n = digits_.TakeFractionDigits(text);
      if (n > 0) state_ = State::kFractionDigits;
      break;
    case State::kExponentLetter:
    case State::kExponentSign:
    case State::kExponentDigits:
      n = TakeExponentDigits(text);
      if (n > 0) state_ = State::kExponentDigits;
      break;
    case State::kLogical:
      break;
    }
    return n;
  }

  std::size_t TakeExponentDigits(std::string_view text);

  // A point after digits before it: on to the fraction. False where a point
  // cannot follow, for Feed to tell what it is.
  bool TakePoint() {
    if (state_ != State::kIntegerDigits) return false;
    has_point_ = true;
    state_ = State::kFractionDigits;
    return true;
  }

  // Beyond any double's range, yet far from overflowing when the position
  // of the point (bounded by the length of the input) is added.
  static constexpr std::int64_t kExponentLimit = 100'000'000'000'000'000;

  bool integer_reply_;
  State state_;
  DigitString& digits_;
  bool has_sign_ = false;
  bool negative_ = false;
  bool has_point_ = false;
  bool has_exponent_ = false;
  bool exponent_negative_ = false;
  std::int64_t exponent_ = 0; // saturated well beyond any double's range
  std::int32_t logical_ = 0;  // the T and F forms
};

} // namespace soil
