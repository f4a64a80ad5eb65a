// ln x in each lane of PortableLanes or Avx2Lanes, written once for both
// (as lane_exp.h), so that the two give the same bits: x = 2^e·m with m in
// [sqrt(1/2), sqrt(2)), ln x = e·ln 2 + ln(1 + f), f = m - 1, and
// ln(1 + f) = f - f²/2 + f³·P(f)/Q(f), P and Q S. L. Moshier's (Cephes,
// "Methods and Programs for Mathematical Functions", 1989), ln 2 in two
// parts. Within about 2 units in the last place of the correctly rounded
// ln x, for x > 0 and normal.
#pragma once

#include <cstddef>

namespace soil {

namespace lane_log {

inline constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;
inline constexpr std::size_t kPTerms = 6;
inline constexpr double kP[kPTerms] = {1.01875663804580931796e-4, 4.97494994976747001425e-1,
                                       4.70579119878881725854e0,  1.44989225341610930846e1,
                                       1.79368678507819816313e1,  7.70838733755885391666e0};
// Q's leading coefficient is 1.
inline constexpr std::size_t kQTerms = 5;
inline constexpr double kQ[kQTerms] = {1.12873587189167450590e1, 4.52279145837532221105e1,
                                       8.29875266912776603211e1, 7.11544750618563894466e1,
                                       2.31251620126765340583e1};
// ln 2 = kLn2Coarse - kLn2Fine, kLn2Coarse with 9 significant bits.
inline constexpr double kLn2Coarse = 0.693359375;
inline constexpr double kLn2Fine = 2.121944400546905827679e-4;

} // namespace lane_log

/// ln x, x > 0 and normal.
template <typename Lanes> Lanes Log(Lanes x) {
  using namespace lane_log;
  Lanes m;
  Lanes e;
  SplitExponent(x, m, e);
  const auto above = Lanes::Broadcast(kSqrt2) < m;
  m = Select(above, m * Lanes::Broadcast(0.5), m);
  e = Select(above, e + Lanes::Broadcast(1.0), e);
  const Lanes f = m - Lanes::Broadcast(1.0);
  const Lanes f2 = f * f;
  Lanes p = Lanes::Broadcast(kP[0]);
  for (std::size_t i = 1; i < kPTerms; ++i)
    p = p * f + Lanes::Broadcast(kP[i]);
  Lanes q = f + Lanes::Broadcast(kQ[0]);
  for (std::size_t i = 1; i < kQTerms; ++i)
    q = q * f + Lanes::Broadcast(kQ[i]);
  Lanes y = f * ((f2 * p) / q);
  y = y - e * Lanes::Broadcast(kLn2Fine);
  y = y - f2 * Lanes::Broadcast(0.5);
  return (f + y) + e * Lanes::Broadcast(kLn2Coarse);
}

} // namespace soil
