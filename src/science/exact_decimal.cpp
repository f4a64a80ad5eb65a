#include "science/exact_decimal.h"

#include <cstdlib>

namespace soil {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Beyond this the exponent is no texture or table value, and the sums below
// stay far from overflowing an int.
constexpr int kMaxExponent = 4000;

// `digits` (without sign) times 10^exponent in plain decimal notation.
std::string PlacePoint(std::string digits, bool negative, int exponent) {
  std::string text = negative ? "-" : "";
  if (exponent >= 0) return text + digits + std::string(static_cast<std::size_t>(exponent), '0');
  auto decimals = static_cast<std::size_t>(-exponent);
  if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
  return text + digits.substr(0, digits.size() - decimals) + "." +
         digits.substr(digits.size() - decimals);
}

} // namespace

std::optional<ExactDecimal> ParseExactDecimal(std::string_view text) {
  auto read = ReadExactDecimal(text);
  if (const auto* value = std::get_if<ExactDecimal>(&read)) return *value;
  return std::nullopt;
}

std::string DecimalFaultText(DecimalFault fault) {
  if (fault == DecimalFault::kTooManyDigits)
    return "has more than the " + std::to_string(kMaxExactDigits) +
           " significant digits read exactly";
  return "is not a number";
}

std::variant<ExactDecimal, DecimalFault> ReadExactDecimal(std::string_view text) {
  constexpr DecimalFault kNoNumber = DecimalFault::kNotANumber;
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return kNoNumber;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);

  std::size_t i = 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  std::int64_t coefficient = 0;
  int significant = 0; // digits in the coefficient, leading zeros dropped
  bool too_many = false;
  int shift = 0; // the exponent the digits read so far imply
  int digits = 0;
  bool seen_point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    ++digits;
    if (seen_point) --shift;
    if (significant == 0 && c == '0') continue;
    // Too many digits, once the rest is seen to be a number.
    if (++significant > kMaxExactDigits) {
      too_many = true;
      continue;
    }
    coefficient = coefficient * 10 + (c - '0');
  }
  if (digits == 0) return kNoNumber;

  int exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    std::size_t exponent_digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++exponent_digits) {
      exponent = exponent * 10 + (text[i] - '0');
      if (exponent > kMaxExponent) return kNoNumber;
    }
    if (exponent_digits == 0) return kNoNumber;
    if (exponent_negative) exponent = -exponent;
  }
  if (i != text.size()) return kNoNumber;
  if (too_many) return DecimalFault::kTooManyDigits;

  return MakeExactDecimal(negative ? -coefficient : coefficient, exponent + shift);
}

ExactDecimal MakeExactDecimal(std::int64_t coefficient, int exponent) {
  if (coefficient == 0) return {};
  while (coefficient % 10 == 0) {
    coefficient /= 10;
    ++exponent;
  }
  return {coefficient, exponent};
}

std::string FormatExactDecimal(const ExactDecimal& value) {
  return PlacePoint(std::to_string(std::llabs(value.coefficient)), value.coefficient < 0,
                    value.exponent);
}

DecimalSum MakeDecimalSum(WideUnsigned units, int exponent) {
  if (units.IsZero()) return {};
  for (;;) {
    WideUnsigned tenth = units;
    if (tenth.DivideBy(10) != 0) break;
    units = tenth;
    ++exponent;
  }
  return {units, exponent};
}

std::string FormatDecimalSum(const DecimalSum& sum) {
  return PlacePoint(sum.units.Digits(), false, sum.exponent);
}

std::optional<std::int64_t> ScaledTo(const ExactDecimal& value, int exponent, std::int64_t limit) {
  if (value.coefficient == 0) return 0;
  if (value.exponent < exponent) return std::nullopt; // would need a fraction of the unit
  std::int64_t scaled = value.coefficient;
  for (int e = value.exponent; e > exponent; --e) {
    if (std::llabs(scaled) > limit / 10) return std::nullopt;
    scaled *= 10;
  }
  if (std::llabs(scaled) > limit) return std::nullopt;
  return scaled;
}

std::optional<WideUnsigned> WideScaledTo(const ExactDecimal& value, int exponent,
                                         const WideUnsigned& limit) {
  if (value.coefficient < 0) return std::nullopt;
  if (value.coefficient == 0) return WideUnsigned();
  if (value.exponent < exponent) return std::nullopt; // would need a fraction of the unit
  WideUnsigned scaled(static_cast<std::uint64_t>(value.coefficient));
  for (int e = value.exponent; e > exponent; --e)
    if (!scaled.MultiplyBy(10) || scaled > limit) return std::nullopt;
  if (scaled > limit) return std::nullopt;
  return scaled;
}

} // namespace soil
