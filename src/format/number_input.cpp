#include "format/number_input.h"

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

// Beyond any double's range, yet far from overflowing when the position of
// the point (bounded by the length of the input) is added.
constexpr std::int64_t kExponentLimit = 100'000'000'000'000'000;

} // namespace

bool EndsNumber(int c) {
  return c < 0 || c == ' ' || c == '\t' || c == ',' || c == '/' || c == ')';
}

NumberScanner::Step NumberScanner::FeedAny(int c) {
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
    if (IsDigit(c)) {
      digits_.AddIntegerDigit(static_cast<char>(c));
      state_ = State::kIntegerDigits;
      return Step::kMore;
    }
    if (c == '.') {
      has_point_ = true;
      state_ = State::kLeadingPoint;
      return Step::kMore;
    }
    return Step::kSyntaxError;
  case State::kLeadingPoint:
    if (IsDigit(c)) {
      digits_.AddFractionDigit(static_cast<char>(c));
      state_ = State::kFractionDigits;
      return Step::kMore;
    }
    // .T and .F, but not -.T: the sign made it a number.
    if (IsLogical(c) && !has_sign_) {
      logical_ = LogicalValue(c);
      state_ = State::kLogical;
      return Step::kDone;
    }
    return Step::kSyntaxError;
  case State::kIntegerDigits:
  case State::kFractionDigits:
    if (c == '.' && state_ == State::kIntegerDigits) {
      has_point_ = true;
      state_ = State::kFractionDigits;
      return Step::kMore;
    }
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
    if (IsDigit(c)) {
      if (exponent_ < kExponentLimit) exponent_ = exponent_ * 10 + (c - '0');
      state_ = State::kExponentDigits;
      return Step::kMore;
    }
    // An exponent without digits is exponent 0.
    return EndsNumber(c) ? Step::kDone : Step::kSyntaxError;
  case State::kLogical:
    return Step::kDone;
  }
  return Step::kSyntaxError;
}

bool NumberScanner::DoubleValue(double& value) const {
  if (state_ == State::kLogical) {
    value = logical_;
    return true;
  }
  std::span<const unsigned char> significant = digits_.significant();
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
  // "-0.<digits>[1]e<exponent>" on the stack: no allocation per reply.
  std::array<char, kMaxDigits + 32> text;
  char* at = text.data();
  if (negative_) *at++ = '-';
  *at++ = '0';
  *at++ = '.';
  for (unsigned char digit : significant)
    *at++ = static_cast<char>(digit);
  if (digits_.sticky()) *at++ = '1'; // stands for the nonzero digits that were not kept
  *at++ = 'e';
  at = std::to_chars(at, text.data() + text.size(), exponent).ptr;
  double parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), at, parsed);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    if (exponent > 0) return false;
    parsed = negative_ ? -0.0 : 0.0; // too small: zero, without a message
  } else if (ec != std::errc{}) {
    return false;
  }
  if (std::isinf(parsed)) return false;
  value = parsed;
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
    std::uint64_t magnitude = digits_.magnitude();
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
