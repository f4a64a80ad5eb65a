// An exact reference for numbers: decimal strings and binary floating point
// values compared digit for digit, with nothing but integer arithmetic. It
// stands apart from the standard library's conversions (no from_chars,
// to_chars, strtod or printf) so that the program's results can be checked
// against it rather than against themselves.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soil::proof {

/// Unsigned integer of any size: 32-bit limbs, least significant first.
class BigUint {
public:
  BigUint() = default;
  explicit BigUint(std::uint64_t v) {
    for (; v != 0; v >>= 32)
      limbs_.push_back(static_cast<std::uint32_t>(v));
  }

  bool IsZero() const { return limbs_.empty(); }

  void MulSmall(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      std::uint64_t t = std::uint64_t{limb} * m + carry;
      limb = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }

  void ShiftLeft(unsigned bits) {
    if (IsZero()) return;
    limbs_.insert(limbs_.begin(), bits / 32, 0);
    unsigned s = bits % 32;
    if (s == 0) return;
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      std::uint32_t next = limb >> (32 - s);
      limb = (limb << s) | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }

  /// Divides in place and returns the remainder.
  std::uint32_t DivSmall(std::uint32_t d) {
    std::uint64_t rest = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      std::uint64_t t = (rest << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(t / d);
      rest = t % d;
    }
    Trim();
    return static_cast<std::uint32_t>(rest);
  }

  /// Decimal digits, most significant first; "0" for zero.
  std::string ToDecimal() const {
    if (IsZero()) return "0";
    BigUint n = *this;
    std::string reversed;
    while (!n.IsZero()) {
      std::uint32_t group = n.DivSmall(1'000'000'000);
      for (int i = 0; i < 9; ++i) {
        reversed.push_back(static_cast<char>('0' + group % 10));
        group /= 10;
      }
    }
    while (reversed.size() > 1 && reversed.back() == '0')
      reversed.pop_back();
    return {reversed.rbegin(), reversed.rend()};
  }

private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0)
      limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

/// A decimal number: value = (negative ? -1 : 1) * 0.digits * 10^point, where
/// digits has no leading and no trailing zeros. Zero has no digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  std::int64_t point = 0;

  bool IsZero() const { return digits.empty(); }
};

/// The number integer_digits * 10^shift, normalized.
inline Decimal MakeDecimal(bool negative, std::string_view integer_digits, std::int64_t shift) {
  Decimal d;
  d.negative = negative;
  std::size_t first = integer_digits.find_first_not_of('0');
  if (first == std::string_view::npos) return d;
  std::size_t last = integer_digits.find_last_not_of('0');
  d.digits = std::string(integer_digits.substr(first, last - first + 1));
  auto trailing = static_cast<std::int64_t>(integer_digits.size() - last - 1);
  d.point = static_cast<std::int64_t>(last - first + 1) + trailing + shift;
  return d;
}

/// Compares magnitudes: negative, zero or positive as |a| <, =, > |b|.
inline int CompareMagnitude(const Decimal& a, const Decimal& b) {
  if (a.IsZero() || b.IsZero()) return (a.IsZero() ? 0 : 1) - (b.IsZero() ? 0 : 1);
  if (a.point != b.point) return a.point < b.point ? -1 : 1;
  std::size_t n = std::min(a.digits.size(), b.digits.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a.digits[i] != b.digits[i]) return a.digits[i] < b.digits[i] ? -1 : 1;
  // Equal so far: the longer one has a nonzero digit further on.
  if (a.digits.size() == b.digits.size()) return 0;
  return a.digits.size() < b.digits.size() ? -1 : 1;
}

/// The exact decimal value of mantissa * 2^exponent.
inline Decimal ExactDecimalOf(bool negative, std::uint64_t mantissa, int exponent) {
  BigUint n(mantissa);
  if (exponent >= 0) {
    n.ShiftLeft(static_cast<unsigned>(exponent));
    return MakeDecimal(negative, n.ToDecimal(), 0);
  }
  // m / 2^k = m * 5^k / 10^k
  int k = -exponent;
  for (; k >= 13; k -= 13)
    n.MulSmall(1'220'703'125); // 5^13
  for (; k > 0; --k)
    n.MulSmall(5);
  return MakeDecimal(negative, n.ToDecimal(), exponent);
}

/// x plus or minus one unit in its digit place `place` (1 is the leading
/// digit's place; places beyond the digits are zeros). Subtracting needs x
/// above one unit of that place.
inline Decimal AddUnitAt(const Decimal& x, std::int64_t place, int direction) {
  std::string digits = x.digits;
  if (static_cast<std::int64_t>(digits.size()) < place)
    digits.append(static_cast<std::size_t>(place) - digits.size(), '0');
  digits.insert(digits.begin(), '0'); // room for a carry
  auto i = static_cast<std::size_t>(place);
  if (direction > 0) {
    while (digits[i] == '9')
      digits[i--] = '0';
    ++digits[i];
  } else {
    while (digits[i] == '0')
      digits[i--] = '9';
    --digits[i];
  }
  auto length = static_cast<std::int64_t>(digits.size()) - 1;
  return MakeDecimal(x.negative, digits, x.point - length);
}

/// The decimal text of the value: digits, a point where needed, exponent
/// notation never; meant for messages and for writing test input.
inline std::string PlainText(const Decimal& d) {
  std::string out = d.negative ? "-" : "";
  if (d.IsZero()) return out + "0";
  if (d.point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.point), '0');
    out += d.digits;
  } else if (static_cast<std::size_t>(d.point) >= d.digits.size()) {
    out += d.digits;
    out.append(static_cast<std::size_t>(d.point) - d.digits.size(), '0');
  } else {
    auto p = static_cast<std::size_t>(d.point);
    out += d.digits.substr(0, p);
    out += '.';
    out += d.digits.substr(p);
  }
  return out;
}

/// An IEEE binary interchange format: significand bits including the hidden
/// one, and exponent bits.
struct BinaryFormat {
  int precision;
  int exponent_bits;

  int Bias() const { return (1 << (exponent_bits - 1)) - 1; }
  /// The pattern (sign bit clear) of infinity, one past the largest finite.
  std::uint64_t InfinityPattern() const {
    return ((std::uint64_t{1} << exponent_bits) - 1) << (precision - 1);
  }
  /// The exponent of the last place of subnormal values.
  int MinQuantum() const { return 1 - Bias() - (precision - 1); }
};
inline constexpr BinaryFormat kDouble{53, 11};
inline constexpr BinaryFormat kSingle{24, 8};

/// A finite binary value's magnitude: mantissa * 2^exponent.
struct Binary {
  std::uint64_t mantissa;
  int exponent;
};

/// The magnitude a pattern (sign bit clear) stands for. The infinity pattern
/// gives 2^(emax+1), the value rounding treats as the one after the largest.
inline Binary ValueOfPattern(BinaryFormat f, std::uint64_t pattern) {
  const int p = f.precision;
  auto biased = static_cast<int>(pattern >> (p - 1));
  std::uint64_t fraction = pattern & ((std::uint64_t{1} << (p - 1)) - 1);
  if (biased == 0) return {fraction, f.MinQuantum()};
  return {fraction | (std::uint64_t{1} << (p - 1)), biased - f.Bias() - (p - 1)};
}

inline Decimal ExactDecimalOfPattern(BinaryFormat f, std::uint64_t pattern) {
  Binary b = ValueOfPattern(f, pattern);
  return ExactDecimalOf(false, b.mantissa, b.exponent);
}

/// The exact midpoint between the values of patterns lo and lo + 1.
inline Decimal MidpointAbove(BinaryFormat f, std::uint64_t lo) {
  Binary a = ValueOfPattern(f, lo);
  Binary b = ValueOfPattern(f, lo + 1);
  int e = std::min(a.exponent, b.exponent);
  std::uint64_t sum = (a.mantissa << (a.exponent - e)) + (b.mantissa << (b.exponent - e));
  return ExactDecimalOf(false, sum, e - 1);
}

namespace detail {

// A first guess at the value in long double: the leading digits times a
// power of ten. Only a starting point; the exact comparisons decide.
inline long double Estimate(const Decimal& x) {
  std::size_t n = std::min<std::size_t>(x.digits.size(), 19);
  std::uint64_t lead = 0;
  for (std::size_t i = 0; i < n; ++i)
    lead = lead * 10 + static_cast<std::uint64_t>(x.digits[i] - '0');
  std::int64_t e = std::clamp<std::int64_t>(x.point - static_cast<std::int64_t>(n), -6000, 6000);
  long double scale = 1;
  long double base = e < 0 ? 0.1L : 10.0L;
  for (std::int64_t k = e < 0 ? -e : e; k > 0; k >>= 1) {
    if ((k & 1) != 0) scale *= base;
    base *= base;
  }
  return static_cast<long double>(lead) * scale;
}

// The largest pattern whose value does not exceed v (by binary search).
inline std::uint64_t PatternBelow(BinaryFormat f, long double v) {
  std::uint64_t lo = 0;
  std::uint64_t hi = f.InfinityPattern(); // value(hi) > v assumed when v is finite
  if (!(v < std::ldexp(static_cast<long double>(ValueOfPattern(f, hi).mantissa),
                       ValueOfPattern(f, hi).exponent)))
    return hi - 1;
  while (hi - lo > 1) {
    std::uint64_t mid = lo + (hi - lo) / 2;
    Binary b = ValueOfPattern(f, mid);
    if (std::ldexp(static_cast<long double>(b.mantissa), b.exponent) <= v)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

} // namespace detail

/// |x| rounded to the format, ties to even: the pattern (sign bit clear), or
/// nothing when it rounds beyond the largest finite value.
inline std::optional<std::uint64_t> RoundDecimal(BinaryFormat f, const Decimal& x) {
  if (x.IsZero()) return 0;
  const std::uint64_t inf = f.InfinityPattern();
  std::uint64_t lo = detail::PatternBelow(f, detail::Estimate(x));
  // Walk to the pattern with value(lo) <= |x| < value(lo + 1).
  while (lo > 0 && CompareMagnitude(ExactDecimalOfPattern(f, lo), x) > 0)
    --lo;
  while (lo + 1 < inf && CompareMagnitude(ExactDecimalOfPattern(f, lo + 1), x) <= 0)
    ++lo;
  int c = CompareMagnitude(x, MidpointAbove(f, lo));
  std::uint64_t result = c < 0 ? lo : c > 0 ? lo + 1 : (lo % 2 == 0 ? lo : lo + 1);
  if (result >= inf) return std::nullopt;
  return result;
}

/// mantissa * 2^exponent rounded to the format, ties to even; nothing when it
/// rounds beyond the largest finite value.
inline std::optional<std::uint64_t> RoundBinary(BinaryFormat f, std::uint64_t mantissa,
                                                int exponent) {
  if (mantissa == 0) return 0;
  const int p = f.precision;
  int length = std::bit_width(mantissa);
  // The last place the result can keep: p bits, or the subnormal quantum.
  int quantum = std::max(exponent + length - p, f.MinQuantum());
  std::uint64_t m = mantissa;
  if (quantum <= exponent) {
    m <<= (exponent - quantum); // exact; fits in p bits
  } else {
    int s = quantum - exponent;
    if (s >= 64) {
      // Half the quantum is 2^(s-1): only s == 64 leaves a mantissa above it.
      m = s == 64 && mantissa > (std::uint64_t{1} << 63) ? 1 : 0;
    } else {
      std::uint64_t kept = m >> s;
      std::uint64_t rest = m & ((std::uint64_t{1} << s) - 1);
      std::uint64_t half = std::uint64_t{1} << (s - 1);
      if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
      m = kept;
    }
  }
  if (m == (std::uint64_t{1} << p)) {
    m >>= 1;
    ++quantum;
  }
  if (m < (std::uint64_t{1} << (p - 1))) return m; // subnormal (or zero)
  std::int64_t biased = std::int64_t{quantum} + (p - 1) + f.Bias();
  std::uint64_t pattern =
      (static_cast<std::uint64_t>(biased) << (p - 1)) | (m - (std::uint64_t{1} << (p - 1)));
  if (pattern >= f.InfinityPattern()) return std::nullopt;
  return pattern;
}

/// Splits a float or double into sign and the pattern of its magnitude.
inline std::uint64_t PatternOf(double v) {
  return std::bit_cast<std::uint64_t>(v) & ~(std::uint64_t{1} << 63);
}
inline std::uint64_t PatternOf(float v) {
  return std::bit_cast<std::uint32_t>(v) & 0x7fffffffU;
}

/// A number as a reply may write it: an optional sign, digits with an
/// optional point (at least one digit), an optional exponent (a letter E, D
/// or Q in either case with an optional signed exponent, or a bare sign with
/// digits). Nothing when the text is not of that form.
struct PlainNumber {
  Decimal value;
  bool has_point = false;
  bool has_exponent = false;
  bool sign_exponent = false; ///< the exponent has a sign and no letter, as in 1.5+3
};

inline std::optional<PlainNumber> ParsePlainNumber(std::string_view s) {
  PlainNumber out;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string digits;
  std::int64_t fraction_digits = 0;
  bool any = false;
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  for (; i < s.size() && is_digit(s[i]); ++i, any = true)
    digits.push_back(s[i]);
  if (i < s.size() && s[i] == '.') {
    out.has_point = true;
    for (++i; i < s.size() && is_digit(s[i]); ++i, any = true, ++fraction_digits)
      digits.push_back(s[i]);
  }
  if (!any) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < s.size()) {
    char c = s[i];
    bool letter = c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q';
    if (!letter && c != '+' && c != '-') return std::nullopt;
    out.has_exponent = true;
    out.sign_exponent = !letter;
    if (letter) ++i;
    bool exponent_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent_negative = s[i++] == '-';
    for (; i < s.size() && is_digit(s[i]); ++i)
      if (exponent < 1'000'000'000'000'000) exponent = exponent * 10 + (s[i] - '0');
    if (i != s.size()) return std::nullopt;
    if (exponent_negative) exponent = -exponent;
  }
  out.value = MakeDecimal(negative, digits, exponent - fraction_digits);
  out.value.negative = negative;
  return out;
}

/// What a real reply of this number must give: the value rounded to double,
/// then to single, as the float's bits; nothing when it is out of range.
inline std::optional<std::uint32_t> ExpectedReal(const Decimal& x) {
  std::optional<std::uint64_t> wide = RoundDecimal(kDouble, x);
  if (!wide) return std::nullopt;
  Binary b = ValueOfPattern(kDouble, *wide);
  std::optional<std::uint64_t> narrow = RoundBinary(kSingle, b.mantissa, b.exponent);
  if (!narrow) return std::nullopt;
  return static_cast<std::uint32_t>(*narrow) | (x.negative ? 0x80000000U : 0U);
}

/// The same number rounded straight to single: differs from ExpectedReal in
/// the double rounding cases.
inline std::optional<std::uint32_t> DirectSingle(const Decimal& x) {
  std::optional<std::uint64_t> narrow = RoundDecimal(kSingle, x);
  if (!narrow) return std::nullopt;
  return static_cast<std::uint32_t>(*narrow) | (x.negative ? 0x80000000U : 0U);
}

/// What an integer reply of this number must give: a plain integer checked
/// against the 32-bit range; a number with a point or an exponent rounded to
/// double, truncated toward zero, its low 32 bits. Nothing when out of range.
inline std::optional<std::int32_t> ExpectedInteger(const PlainNumber& n) {
  const Decimal& x = n.value;
  std::uint32_t low = 0;
  if (n.sign_exponent && !n.has_point) return std::nullopt; // 1+1 is no integer
  if (!n.has_point && !n.has_exponent) {
    if (x.IsZero()) return 0;
    if (x.point > 10) return std::nullopt;
    std::uint64_t v = 0;
    for (std::int64_t i = 0; i < x.point; ++i) {
      auto k = static_cast<std::size_t>(i);
      v = v * 10 + (k < x.digits.size() ? static_cast<std::uint64_t>(x.digits[k] - '0') : 0);
    }
    if (v > (x.negative ? 2147483648U : 2147483647U)) return std::nullopt;
    low = static_cast<std::uint32_t>(v);
  } else {
    std::optional<std::uint64_t> wide = RoundDecimal(kDouble, x);
    if (!wide) return std::nullopt;
    Binary b = ValueOfPattern(kDouble, *wide);
    if (b.exponent >= 0) {
      low = b.exponent >= 32 ? 0
                             : static_cast<std::uint32_t>((b.mantissa & 0xffffffffU) << b.exponent);
    } else {
      low = -b.exponent >= 64 ? 0 : static_cast<std::uint32_t>(b.mantissa >> -b.exponent);
    }
  }
  if (x.negative) low = 0U - low;
  return static_cast<std::int32_t>(low);
}

} // namespace soil::proof
