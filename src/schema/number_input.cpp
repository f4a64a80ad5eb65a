#include "schema/number_input.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace soil {

namespace {

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

bool IsExponentLetter(int c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}

bool IsLogical(int c) {
  return c == 'T' || c == 't' || c == 'F' || c == 'f';
}

std::int32_t LogicalValue(int c) {
  return c == 'T' || c == 't' ? -1 : 0;
}

} // namespace

bool EndsNumber(int c) {
  return c < 0 || c == ' ' || c == '\t' || c == ',' || c == '/' || c == ')';
}

NumberScanner::Step NumberScanner::Feed(int c) {
  if (IsDigit(c)) {
    const char digit = static_cast<char>(c);
    if (TakeDigits({&digit, 1}) == 1) return Step::kMore;
  }
  switch (state_) {
  case State::kStart:
    if (c == '+' || c == '-') {
      has_sign_ = true;
      negative_ = c == '-';
      state_ = State::kAfterSign;
      return Step::kMore;
    }
    if (c == '\'' || c == '"') return Step::kConversionError;
    if (IsLogical(c)) {
      logical_ = LogicalValue(c);
      state_ = State::kLogical;
      return Step::kDone;
    }
    [[fallthrough]];
  case State::kAfterSign:
    if (c == '.') {
      has_point_ = true;
      state_ = State::kLeadingPoint;
      return Step::kMore;
    }
    return Step::kSyntaxError;
  case State::kLeadingPoint:
    // .T and .F, but not -.T: the sign made it a number.
    if (IsLogical(c) && !has_sign_) {
      logical_ = LogicalValue(c);
      state_ = State::kLogical;
      return Step::kDone;
    }
    return Step::kSyntaxError;
  case State::kIntegerDigits:
  case State::kFractionDigits:
    if (c == '.' && TakePoint()) return Step::kMore;
    if (IsExponentLetter(c)) {
      has_exponent_ = true;
      state_ = State::kExponentLetter;
      return Step::kMore;
    }
    if (c == '+' || c == '-') {
      if (integer_reply_ && !has_point_) return Step::kConversionError; // 1+1 is no integer
      has_exponent_ = true;
      exponent_negative_ = c == '-';
      state_ = State::kExponentSign;
      return Step::kMore;
    }
    return EndsNumber(c) ? Step::kDone : Step::kSyntaxError;
  case State::kExponentLetter:
    if (c == '+' || c == '-') {
      exponent_negative_ = c == '-';
      state_ = State::kExponentSign;
      return Step::kMore;
    }
    [[fallthrough]];
  case State::kExponentSign:
  case State::kExponentDigits:
    // An exponent without digits is exponent 0.
    return EndsNumber(c) ? Step::kDone : Step::kSyntaxError;
  case State::kLogical:
    return Step::kDone;
  }
  return Step::kSyntaxError;
}

std::size_t NumberScanner::TakeExponentDigits(std::string_view text) {
  std::size_t n = 0;
  std::int64_t exponent = exponent_;
  for (; n < text.size() && IsDigit(text[n]); ++n)
    if (exponent < kExponentLimit) exponent = exponent * 10 + (text[n] - '0');
  exponent_ = exponent;
  return n;
}

bool NumberScanner::DoubleValue(double& value) const {
  if (state_ == State::kLogical) {
    value = logical_;
    return true;
  }
  std::span<const char> significant = digits_.significant();
  if (significant.empty()) {
    value = negative_ ? -0.0 : 0.0;
    return true;
  }
  std::int64_t exponent = digits_.point_shift() + (exponent_negative_ ? -exponent_ : exponent_);
  // value = 0.d1d2... * 10^exponent: beyond these bounds no double is near.
  if (exponent > 330) return false;
  if (exponent < -360) {
    value = negative_ ? -0.0 : 0.0;
    return true;
  }
  // The magnitude only: rounding to nearest is the same either side of zero.
  std::string_view text = digits_.DecimalText(exponent_negative_ ? -exponent_ : exponent_);
  double parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    if (exponent > 0) return false;
    parsed = 0.0; // too small: zero, without a message
  } else if (ec != std::errc{}) {
    return false;
  }
  if (std::isinf(parsed)) return false;
  value = negative_ ? -parsed : parsed;
  return true;
}

bool NumberScanner::RealValue(float& value) const {
  double wide = 0;
  if (!DoubleValue(wide)) return false;
  // Above FLT_MAX plus half its last place, rounding gives infinity.
  if (std::fabs(wide) >= 0x1.ffffffp+127) return false;
  value = static_cast<float>(wide);
  return true;
}

bool NumberScanner::IntegerValue(std::int32_t& value) const {
  if (state_ == State::kLogical) {
    value = logical_;
    return true;
  }
  if (!has_point_ && !has_exponent_) {
    std::uint64_t limit = negative_ ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    std::uint64_t magnitude = digits_.Magnitude();
    if (magnitude > limit) return false;
    std::int64_t signed_value =
        negative_ ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    value = static_cast<std::int32_t>(signed_value);
    return true;
  }
  double wide = 0;
  if (!DoubleValue(wide)) return false;
  // Truncate toward zero and keep the low 32 bits; fmod is exact.
  double low = std::fmod(std::trunc(wide), 4294967296.0);
  if (low < 0) low += 4294967296.0;
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
  return true;
}

} // namespace soil
