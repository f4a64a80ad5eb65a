// e^x in each lane of PortableLanes or Avx2Lanes, written once for both, so
// that the two give the same bits: Cody and Waite's reduction x = n ln 2 +
// r with |r| <= ln 2 / 2, then e^r = 1 + 2·r·P(r²) / (Q(r²) - r·P(r²)),
// the rational form of S. L. Moshier (Cephes, "Methods and Programs for
// Mathematical Functions", 1989), then 2^n in the exponent field. Within
// about 2 units in the last place of the correctly rounded e^x; x is held
// within -708 to 709, where e^x and every step stay normal and finite.
// The one exp of the vector code: Rosetta 3's networks and the fit's
// kernels both take it (its polynomials cost fewer operations than a
// Taylor polynomial of degree 13, which the division does not undo).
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
// P and Q, highest power first; Q's last coefficient is 2, P's 1.
inline constexpr double kP[2] = {1.26177193074810590878e-4, 3.02994407707441961300e-2};
inline constexpr double kQ[3] = {3.00198505138664455042e-6, 2.52448340349684104192e-3,
                                 2.27265548208155028766e-1};

} // namespace lane_exp

/// e^x of each of `count` values at `x`, in place: step by step across
/// them, so that the processor works on all of them at once.
template <typename Lanes, std::size_t kCount> void ExpEach(Lanes (&x)[kCount]) {
  using namespace lane_exp;
  // Each step across all the values.
  Lanes shifted[kCount];
  Lanes r[kCount];
  Lanes r2[kCount];
  Lanes p[kCount];
  for (std::size_t i = 0; i < kCount; ++i) {
    const Lanes held = Min(Max(x[i], Lanes::Broadcast(kLowest)), Lanes::Broadcast(kHighest));
    shifted[i] = held * Lanes::Broadcast(kLog2E) + Lanes::Broadcast(kRoundingShift);
    const Lanes n = shifted[i] - Lanes::Broadcast(kRoundingShift);
    r[i] = (held - n * Lanes::Broadcast(kLn2High)) - n * Lanes::Broadcast(kLn2Low);
    r2[i] = r[i] * r[i];
  }
  for (std::size_t i = 0; i < kCount; ++i) {
    p[i] = ((Lanes::Broadcast(kP[0]) * r2[i] + Lanes::Broadcast(kP[1])) * r2[i] +
            Lanes::Broadcast(1.0)) *
           r[i];
    x[i] = ((Lanes::Broadcast(kQ[0]) * r2[i] + Lanes::Broadcast(kQ[1])) * r2[i] +
            Lanes::Broadcast(kQ[2])) *
               r2[i] +
           Lanes::Broadcast(2.0);
  }
  for (std::size_t i = 0; i < kCount; ++i) {
    const Lanes half = p[i] / (x[i] - p[i]);
    x[i] = ((half + half) + Lanes::Broadcast(1.0)) * PowerOfTwo(shifted[i]);
  }
}

/// e^x with the parts it is made of: e^x = 2^n·(1 + (e^r - 1)), so that
/// e^x - 1 is to its last digits too where n is 0 or -1 (ExpMinusOne).
template <typename Lanes> struct ExpParts {
  Lanes value;           ///< e^x, ExpEach's bits
  Lanes n;               ///< the power of 2
  Lanes r_exp_minus_one; ///< e^r - 1
};

template <typename Lanes> ExpParts<Lanes> ExpWithParts(Lanes x) {
  using namespace lane_exp;
  // ExpEach's steps for one value.
  const Lanes held = Min(Max(x, Lanes::Broadcast(kLowest)), Lanes::Broadcast(kHighest));
  const Lanes shifted = held * Lanes::Broadcast(kLog2E) + Lanes::Broadcast(kRoundingShift);
  const Lanes n = shifted - Lanes::Broadcast(kRoundingShift);
  const Lanes r = (held - n * Lanes::Broadcast(kLn2High)) - n * Lanes::Broadcast(kLn2Low);
  const Lanes r2 = r * r;
  const Lanes p =
      ((Lanes::Broadcast(kP[0]) * r2 + Lanes::Broadcast(kP[1])) * r2 + Lanes::Broadcast(1.0)) * r;
  const Lanes q =
      ((Lanes::Broadcast(kQ[0]) * r2 + Lanes::Broadcast(kQ[1])) * r2 + Lanes::Broadcast(kQ[2])) *
          r2 +
      Lanes::Broadcast(2.0);
  const Lanes half = p / (q - p);
  const Lanes below = half + half;
  return {(below + Lanes::Broadcast(1.0)) * PowerOfTwo(shifted), n, below};
}

/// e^x.
template <typename Lanes> Lanes Exp(Lanes x) {
  Lanes each[1] = {x};
  ExpEach(each);
  return each[0];
}

/// e^x - 1 from e^x's parts where -1/2 <= x <= ln 2 / 2 (n is 0 or -1): to its
/// last digits, as expm1.
template <typename Lanes> Lanes ExpMinusOne(const ExpParts<Lanes>& e) {
  const Lanes half = Lanes::Broadcast(0.5);
  return Select(e.n == Lanes::Broadcast(0.0), e.r_exp_minus_one, half * e.r_exp_minus_one - half);
}

} // namespace soil
