// The expected text of the record fields, laid out from the exact value of
// the number with integer arithmetic alone: a float is m * 2^e, so its value
// times 10^d is an exact rational with a power-of-two denominator, rounded
// here to an integer with ties to even.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "reference_decimal.h"

namespace soil::proof {

__extension__ typedef unsigned __int128 Uint128; // NOLINT(modernize-use-using)

/// Decimal digits of n, at least one.
inline std::string DigitsOf(Uint128 n) {
  std::string reversed;
  do {
    reversed.push_back(static_cast<char>('0' + static_cast<int>(n % 10)));
    n /= 10;
  } while (n != 0);
  return {reversed.rbegin(), reversed.rend()};
}

/// Right-justifies text in width columns, or width asterisks if it is longer.
inline std::string Justified(const std::string& text, int width) {
  auto w = static_cast<std::size_t>(width);
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

/// The integer field: sign directly before the digits.
inline std::string ExpectedIntegerField(std::int32_t value, int width) {
  std::int64_t wide = value;
  std::string text = DigitsOf(static_cast<Uint128>(wide < 0 ? -wide : wide));
  if (wide < 0) text.insert(text.begin(), '-');
  return Justified(text, width);
}

/// The real field of a finite float with `decimals` (0 to 18) decimals.
inline std::string ExpectedRealField(float value, int width, int decimals) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  bool negative = (bits >> 31) != 0;
  Binary b = ValueOfPattern(kSingle, bits & 0x7fffffffU);

  Uint128 scale = 1;
  for (int i = 0; i < decimals; ++i)
    scale *= 10;
  // value * 10^decimals, rounded to an integer with ties to even.
  Uint128 rounded = 0;
  if (b.exponent >= 0) {
    Uint128 integer = static_cast<Uint128>(b.mantissa) << b.exponent; // below 2^128
    if (b.exponent > 40) {
      // Too large to scale by 10^18 in 128 bits, and it has no fraction.
      std::string text = (negative ? "-" : "") + DigitsOf(integer) + ".";
      return Justified(text + std::string(static_cast<std::size_t>(decimals), '0'), width);
    }
    rounded = integer * scale;
  } else {
    Uint128 scaled = static_cast<Uint128>(b.mantissa) * scale; // below 2^24 * 10^18 < 2^84
    int s = -b.exponent;
    if (s < 100) {
      Uint128 kept = scaled >> s;
      Uint128 rest = scaled - (kept << s);
      Uint128 half = static_cast<Uint128>(1) << (s - 1);
      if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
      rounded = kept;
    } // else: below half of the last decimal place, rounds to zero
  }

  std::string integer_digits = DigitsOf(rounded / scale);
  std::string fraction = DigitsOf(rounded % scale);
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  if (decimals == 0) fraction.clear();

  // A value that rounds to zero shows no sign.
  std::string sign = negative && rounded != 0 ? "-" : "";
  std::string text = sign + integer_digits + "." + fraction;
  // The 0 before the point stands only where the field has room for it.
  if (text.size() > static_cast<std::size_t>(width) && integer_digits == "0")
    text = sign + "." + fraction;
  return Justified(text, width);
}

} // namespace soil::proof
