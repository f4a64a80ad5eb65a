// e^x in each lane of PortableLanes or Avx2Lanes, written once for both, so
// that the two give the same bits: Cody and Waite's reduction x = n ln 2 +
// r with |r| <= ln 2 / 2, then the Taylor polynomial of e^r to degree 13
// (its remainder below 1e-17 of e^r), then 2^n in the exponent field. Within
// about 2 units in the last place of the correctly rounded e^x; x is held
// within -708 to 709, where e^x and every step stay normal and finite.
// The one exp of the vector code: Rosetta 3's networks and the fit's
// kernels both take it.
#pragma once

#include <cstddef>

namespace soil {

namespace lane_exp {

inline constexpr double kLowest = -708.0;
inline constexpr double kHighest = 709.0;
inline constexpr double kLog2E = 0x1.71547652b82fep+0; // 1 / ln 2
// ln 2 = kLn2High + kLn2Low, kLn2High with 32 significant bits, so that
// n kLn2High is exact for every n here.
inline constexpr double kLn2High = 0x1.62e42feep-1;
inline constexpr double kLn2Low = 0x1.a39ef35793c76p-33;
// Added to and taken from a value below 2^51, it rounds the value to the
// nearest integer n, and the sum holds n in its low bits.
inline constexpr double kRoundingShift = 0x1.8p52;
// 1 / k! from k = 13 down to k = 2, each correctly rounded.
inline constexpr std::size_t kTerms = 12;
inline constexpr double kInverseFactorials[kTerms] = {
    1.0 / 6227020800.0, 1.0 / 479001600.0, 1.0 / 39916800.0, 1.0 / 3628800.0,
    1.0 / 362880.0,     1.0 / 40320.0,     1.0 / 5040.0,     1.0 / 720.0,
    1.0 / 120.0,        1.0 / 24.0,        1.0 / 6.0,        1.0 / 2.0};

} // namespace lane_exp

/// e^x of each of `count` values at `x`, in place: step by step across
/// them, so that the processor works on all of them at once.
template <typename Lanes, std::size_t kCount> void ExpEach(Lanes (&x)[kCount]) {
  using namespace lane_exp;
  Lanes shifted[kCount];
  Lanes r[kCount];
  for (std::size_t i = 0; i < kCount; ++i) {
    const Lanes held = Min(Max(x[i], Lanes::Broadcast(kLowest)), Lanes::Broadcast(kHighest));
    shifted[i] = held * Lanes::Broadcast(kLog2E) + Lanes::Broadcast(kRoundingShift);
    const Lanes n = shifted[i] - Lanes::Broadcast(kRoundingShift);
    r[i] = (held - n * Lanes::Broadcast(kLn2High)) - n * Lanes::Broadcast(kLn2Low);
    x[i] = Lanes::Broadcast(kInverseFactorials[0]);
  }
  for (std::size_t k = 1; k < kTerms; ++k)
    for (std::size_t i = 0; i < kCount; ++i)
      x[i] = x[i] * r[i] + Lanes::Broadcast(kInverseFactorials[k]);
  for (std::size_t i = 0; i < kCount; ++i) {
    x[i] = x[i] * r[i] + Lanes::Broadcast(1.0);
    x[i] = (x[i] * r[i] + Lanes::Broadcast(1.0)) * PowerOfTwo(shifted[i]);
  }
}

/// e^x.
template <typename Lanes> Lanes Exp(Lanes x) {
  Lanes each[1] = {x};
  ExpEach(each);
  return each[0];
}

/// e^x with the parts it is made of: e^x = 2^n·(1 + e^r - 1), so that
/// e^x - 1 is to its last digits too where n is 0 or -1 (ExpMinusOne).
template <typename Lanes> struct ExpParts {
  Lanes value;           ///< e^x, Exp's bits
  Lanes n;               ///< the power of 2
  Lanes r_exp_minus_one; ///< e^r - 1
};

template <typename Lanes> ExpParts<Lanes> ExpWithParts(Lanes x) {
  using namespace lane_exp;
  const Lanes held = Min(Max(x, Lanes::Broadcast(kLowest)), Lanes::Broadcast(kHighest));
  const Lanes shifted = held * Lanes::Broadcast(kLog2E) + Lanes::Broadcast(kRoundingShift);
  const Lanes n = shifted - Lanes::Broadcast(kRoundingShift);
  const Lanes r = (held - n * Lanes::Broadcast(kLn2High)) - n * Lanes::Broadcast(kLn2Low);
  Lanes p = Lanes::Broadcast(kInverseFactorials[0]);
  for (std::size_t k = 1; k < kTerms; ++k)
    p = p * r + Lanes::Broadcast(kInverseFactorials[k]);
  p = p * r + Lanes::Broadcast(1.0);
  const Lanes below = p * r;
  return {(below + Lanes::Broadcast(1.0)) * PowerOfTwo(shifted), n, below};
}

/// e^x - 1 from e^x's parts where x >= -1/2 (n is 0 or -1 there): to its
/// last digits, as expm1.
template <typename Lanes> Lanes ExpMinusOne(const ExpParts<Lanes>& e) {
  const Lanes half = Lanes::Broadcast(0.5);
  return Select(e.n == Lanes::Broadcast(0.0), e.r_exp_minus_one, half * e.r_exp_minus_one - half);
}

} // namespace soil
