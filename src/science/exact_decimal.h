// A decimal number as it was written, held exactly: an integer coefficient
// and a power of ten, with no binary floating point on the way. Texture
// fractions are read this way, so that 0.53 is fifty-three hundredths and
// not the nearest double.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "science/wide_unsigned.h"

namespace soil {

/// coefficient · 10^exponent. Trailing zeros of the coefficient are folded
/// into the exponent, so equal values have equal representations (zero is
/// 0 · 10^0).
struct ExactDecimal {
  std::int64_t coefficient = 0;
  int exponent = 0;

  friend bool operator==(const ExactDecimal&, const ExactDecimal&) = default;
};

/// coefficient · 10^exponent with the coefficient's trailing zeros folded
/// into the exponent.
ExactDecimal MakeExactDecimal(std::int64_t coefficient, int exponent);

/// The most significant digits a coefficient may have.
inline constexpr int kMaxExactDigits = 18;

/// Reads `text`, blanks and tabs around it allowed, in the number form of
/// tables and command lines: an optional sign, digits with an optional
/// decimal point (at least one digit), an optional exponent (e or E, an
/// optional sign, digits). Nothing for any other text, and for a number
/// with more than kMaxExactDigits significant digits or an exponent beyond
/// a few thousand.
std::optional<ExactDecimal> ParseExactDecimal(std::string_view text);

/// Why a text is no exact decimal: no number in that form at all, or a
/// number with more significant digits than kMaxExactDigits.
enum class DecimalFault { kNotANumber, kTooManyDigits };

/// ParseExactDecimal, with the fault where it reads nothing.
std::variant<ExactDecimal, DecimalFault> ReadExactDecimal(std::string_view text);

/// What a message says of a text after quoting it: "is not a number", "has
/// more than the 18 significant digits read exactly".
std::string DecimalFaultText(DecimalFault fault);

/// The value written out in plain decimal notation, without exponent:
/// 1.05, -0.5, 100, 0.0001.
std::string FormatExactDecimal(const ExactDecimal& value);

/// value · 10^-exponent as an integer when that is exact and its magnitude
/// at most `limit` (the value in units of 10^exponent); nothing otherwise.
std::optional<std::int64_t> ScaledTo(const ExactDecimal& value, int exponent, std::int64_t limit);

/// The same for a value that is not negative, in a wide integer: for
/// decimals whose digits, in one unit, span more than 64 bits hold.
std::optional<WideUnsigned> WideScaledTo(const ExactDecimal& value, int exponent,
                                         const WideUnsigned& limit);

/// A sum of decimals that are not negative, exactly: units · 10^exponent,
/// the units' trailing zeros folded into the exponent (MakeDecimalSum).
struct DecimalSum {
  WideUnsigned units;
  int exponent = 0;

  friend bool operator==(const DecimalSum&, const DecimalSum&) = default;
};

/// units · 10^exponent with the trailing zeros folded.
DecimalSum MakeDecimalSum(WideUnsigned units, int exponent);

/// The sum in plain decimal notation, as FormatExactDecimal writes a value.
std::string FormatDecimalSum(const DecimalSum& sum);

} // namespace soil
