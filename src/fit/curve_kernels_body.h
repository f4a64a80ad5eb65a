// The kernels of curve_kernels.h as templates over the lanes of one build
// (a type L of the file that builds them, curve_kernels_scalar.cpp or
// curve_kernels_avx2.cpp, and of no other): a value V of L::kSize
// doubles, a mask M, and the operations on them, each lane by IEEE
// arithmetic alone. Every lane does the same operations in the same order
// in every build, multiplications and additions apart (those files are
// built without fused multiply-adds), so that all builds give the same
// bits.
//
// exp and log are S. L. Moshier's (Cephes, "Methods and Programs for
// Mathematical Functions", 1989; the approximations Eigen's packet
// functions use too), with the scaling by 2^k and the split of the
// exponent done on the bits: exp(x) = 2^k·(1 + 2r), r = x'·P(x'²) / (Q(x'²)
// - x'·P(x'²)) on x' = x - k·ln 2 (in two parts), |x'| <= ln 2 / 2; log(x)
// = e·ln 2 + log(1 + f), 1 + f in [sqrt(1/2), sqrt(2)), log(1 + f) = f -
// f²/2 + f³·P(f)/Q(f); each within two units in the last place of the C
// library's.
#pragma once

#include <cstddef>
#include <limits>

#include "fit/curve_kernels.h"

namespace soil::kernel_body {

// Cephes' exp.
inline constexpr double kLog2E = 1.4426950408889634073599;
inline constexpr double kLn2High = 6.93145751953125e-1;
inline constexpr double kLn2Low = 1.42860682030941723212e-6;
inline constexpr double kExpP0 = 1.26177193074810590878e-4;
inline constexpr double kExpP1 = 3.02994407707441961300e-2;
inline constexpr double kExpP2 = 9.99999999999999999910e-1;
inline constexpr double kExpQ0 = 3.00198505138664455042e-6;
inline constexpr double kExpQ1 = 2.52448340349684104192e-3;
inline constexpr double kExpQ2 = 2.27265548208155028766e-1;
inline constexpr double kExpQ3 = 2.00000000000000000009e0;
// x within these keeps 2^k and the result normal.
inline constexpr double kLeastExp = -708.0;
inline constexpr double kMostExp = 709.0;
// 1.5·2^52: added to x·log2 e, rounds it to the integer k in its last bits.
inline constexpr double kRoundingShift = 6755399441055744.0;

// Cephes' log.
inline constexpr double kSqrt2 = 1.41421356237309504880;
inline constexpr double kLogP[6] = {1.01875663804580931796e-4, 4.97494994976747001425e-1,
                                    4.70579119878881725854e0,  1.44989225341610930846e1,
                                    1.79368678507819816313e1,  7.70838733755885391666e0};
inline constexpr double kLogQ[5] = {1.12873587189167450590e1, 4.52279145837532221105e1,
                                    8.29875266912776603211e1, 7.11544750618563894466e1,
                                    2.31251620126765340583e1};
// ln 2 as 0.693359375 - 2.121944400546905827679e-4.
inline constexpr double kLn2Coarse = 0.693359375;
inline constexpr double kLn2Fine = 2.121944400546905827679e-4;

// Beyond this u = (alpha·h)^n, log(1 + u) is log u to the last digit and
// u itself may overflow: log u = n·log(alpha·h) then.
inline constexpr double kLargestPower = 1e300;
inline constexpr double kLog10E = 0.434294481903251827651128918916605082;
inline constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

template <typename L> struct ExpParts {
  typename L::V value; ///< e^x
  typename L::V k;     ///< the power of 2
  typename L::V two_r; ///< e^x = 2^k·(1 + two_r)
};

template <typename L> ExpParts<L> ExpOf(typename L::V x) {
  using V = typename L::V;
  x = L::Min(L::Max(x, L::Set(kLeastExp)), L::Set(kMostExp));
  const V shift = L::Set(kRoundingShift);
  V shifted = L::Add(L::Mul(x, L::Set(kLog2E)), shift);
  V k = L::Sub(shifted, shift);
  V r = L::Sub(L::Sub(x, L::Mul(k, L::Set(kLn2High))), L::Mul(k, L::Set(kLn2Low)));
  V r2 = L::Mul(r, r);
  V p = L::Add(L::Mul(L::Set(kExpP0), r2), L::Set(kExpP1));
  p = L::Mul(L::Add(L::Mul(p, r2), L::Set(kExpP2)), r);
  V q = L::Add(L::Mul(L::Set(kExpQ0), r2), L::Set(kExpQ1));
  q = L::Add(L::Mul(q, r2), L::Set(kExpQ2));
  q = L::Add(L::Mul(q, r2), L::Set(kExpQ3));
  V half_two_r = L::Div(p, L::Sub(q, p));
  V two_r = L::Add(half_two_r, half_two_r);
  return {L::ScaleByPowerOf2(L::Add(L::Set(1.0), two_r), shifted), k, two_r};
}

template <typename L> typename L::V Exp(typename L::V x) {
  return ExpOf<L>(x).value;
}

// log x for x > 0 and normal.
template <typename L> typename L::V Log(typename L::V x) {
  using V = typename L::V;
  V mantissa;
  V exponent;
  L::SplitExponent(x, mantissa, exponent);
  typename L::M above = L::Less(L::Set(kSqrt2), mantissa);
  mantissa = L::Select(above, L::Mul(mantissa, L::Set(0.5)), mantissa);
  exponent = L::Select(above, L::Add(exponent, L::Set(1.0)), exponent);
  V f = L::Sub(mantissa, L::Set(1.0));
  V f2 = L::Mul(f, f);
  V p = L::Set(kLogP[0]);
  for (int i = 1; i < 6; ++i)
    p = L::Add(L::Mul(p, f), L::Set(kLogP[i]));
  V q = L::Add(f, L::Set(kLogQ[0]));
  for (int i = 1; i < 5; ++i)
    q = L::Add(L::Mul(q, f), L::Set(kLogQ[i]));
  V y = L::Mul(f, L::Div(L::Mul(f2, p), q));
  y = L::Sub(y, L::Mul(exponent, L::Set(kLn2Fine)));
  y = L::Sub(y, L::Mul(f2, L::Set(0.5)));
  return L::Add(L::Add(f, y), L::Mul(exponent, L::Set(kLn2Coarse)));
}

// log(1 + x) for x >= 0 by Kahan's form: log(w)·x/(w - 1), w = 1 + x,
// which makes up for the rounding of w; x where w rounds to 1.
template <typename L> typename L::V Log1p(typename L::V x) {
  using V = typename L::V;
  const V one = L::Set(1.0);
  V w = L::Add(one, x);
  return L::Select(L::Equal(w, one), x, L::Mul(Log<L>(w), L::Div(x, L::Sub(w, one))));
}

// log(1 + x) for x >= 0 as log of the rounded sum: within 1e-16 of it,
// not of its own size where x is tiny. Enough for Se and 1 - Se, which
// enter the water contents as they are (their errors then within 1e-16 of
// a water content), not through their logs.
template <typename L> typename L::V LogOfOnePlus(typename L::V x) {
  return Log<L>(L::Add(L::Set(1.0), x));
}

// Se and 1 - Se from log Se <= 0, both to their last digits: near
// saturation (log Se >= -1/2, where k is 0 or -1) 1 - Se = -(e^x - 1)
// from exp's parts, 2^k·(1 + 2r) - 1, and Se 1 less it; elsewhere Se = e^x
// and 1 - Se 1 less it.
template <typename L>
void SaturationOf(typename L::V log_se, typename L::V& se, typename L::V& drained) {
  using V = typename L::V;
  const V one = L::Set(1.0);
  ExpParts<L> e = ExpOf<L>(log_se);
  V expm1 = L::Select(L::Equal(e.k, L::Set(0.0)), e.two_r,
                      L::Sub(L::Mul(L::Set(0.5), e.two_r), L::Set(0.5)));
  typename L::M near = L::LessOrEqual(L::Set(-0.5), log_se);
  drained = L::Select(near, L::Sub(L::Set(0.0), expm1), L::Sub(one, e.value));
  se = L::Select(near, L::Sub(one, drained), e.value);
}

// exp(n·log head), 0 at a head of 0, for each head of the column: the
// powers of the heads that its shapes share.
template <typename L> void HeadPowers(const GridColumn& c) {
  for (std::size_t k = 0; k < c.heads; ++k)
    c.head_powers[k] =
        c.log_heads[k] == kMinusInfinity ? 0.0 : L::First(Exp<L>(L::Set(c.n * c.log_heads[k])));
}

// Se and 1 - Se at each head and row, from u = alpha^n·h^n: the powers of
// alpha once a row, those of the heads once a column. In three tight
// loops over the cells, each short enough that the processor works on
// several cells at once: the powers of alpha (into se's first row), log(1
// + u) (into drained), then Se and 1 - Se.
template <typename L> void ColumnSaturations(const GridColumn& c, double* se, double* drained) {
  using V = typename L::V;
  if (c.heads == 0) return;
  HeadPowers<L>(c);
  const V n = L::Set(c.n);
  const V largest = L::Set(kLargestPower);
  double* alpha_powers = se;
  for (std::size_t i = 0; i < c.stride; i += L::kSize)
    L::Store(alpha_powers + i, Exp<L>(L::Mul(n, L::Load(c.log_alphas + i))));
  for (std::size_t k = 0; k < c.heads; ++k) {
    const V head_power = L::Set(c.head_powers[k]);
    const V log_head = L::Set(c.log_heads[k]);
    for (std::size_t i = 0; i < c.stride; i += L::kSize) {
      V u = L::Mul(L::Load(alpha_powers + i), head_power);
      V log_u = L::Mul(n, L::Add(L::Load(c.log_alphas + i), log_head));
      L::Store(drained + k * c.stride + i,
               L::Select(L::Less(largest, u), log_u, LogOfOnePlus<L>(u)));
    }
  }
  const V minus_m = L::Set(1.0 / c.n - 1.0);
  for (std::size_t cell = 0; cell < c.heads * c.stride; cell += L::kSize) {
    V s;
    V d;
    SaturationOf<L>(L::Mul(minus_m, L::Load(drained + cell)), s, d);
    L::Store(se + cell, s);
    L::Store(drained + cell, d);
  }
}

// log10 Kr from m, u = (alpha·h)^n and log u: log1p(u) and log1p(1/u) from
// Kahan's log1p of the smaller of u and 1/u; the bracket B = 1 - e^-y, y =
// m·log1p(1/u), as -(e^-y - 1) from exp's parts where y <= 1/2, else as
// 1 - e^-y, its log with Kahan's correction of the rounding of 1 - e^-y
// where y > 1 (log1p(-e^-y)); where u overflows, log B = log m - log u.
template <typename L> void ColumnLog10Kr(const GridColumn& c, double* log10_kr) {
  using V = typename L::V;
  using M = typename L::M;
  HeadPowers<L>(c);
  const double m_value = 1.0 - 1.0 / c.n;
  const V zero = L::Set(0.0);
  const V one = L::Set(1.0);
  const V n = L::Set(c.n);
  const V m = L::Set(m_value);
  const V minus_half_m = L::Set(-0.5 * m_value);
  const V log_m = Log<L>(m);
  const V largest = L::Set(kLargestPower);
  for (std::size_t i = 0; i < c.stride; i += L::kSize) {
    const V log_alpha = L::Load(c.log_alphas + i);
    const V alpha_power = Exp<L>(L::Mul(n, log_alpha));
    for (std::size_t k = 0; k < c.heads; ++k) {
      V result = zero; // at h = 0
      if (c.head_powers[k] != 0.0) {
        V u = L::Mul(alpha_power, L::Set(c.head_powers[k]));
        V log_u = L::Mul(n, L::Add(log_alpha, L::Set(c.log_heads[k])));
        M above_one = L::Less(one, u);
        V log1p_smaller = Log1p<L>(L::Select(above_one, L::Div(one, u), u));
        V log1p_u = L::Select(above_one, L::Add(log_u, log1p_smaller), log1p_smaller);
        V log1p_v = L::Select(above_one, log1p_smaller, L::Sub(log1p_smaller, log_u));
        V y = L::Mul(m, log1p_v);
        ExpParts<L> e = ExpOf<L>(L::Sub(zero, y));
        V w = L::Sub(one, e.value);
        V minus_expm1 = L::Sub(zero, L::Select(L::Equal(e.k, zero), e.two_r,
                                               L::Sub(L::Mul(L::Set(0.5), e.two_r), L::Set(0.5))));
        V log_bracket = Log<L>(L::Select(L::LessOrEqual(y, L::Set(0.5)), minus_expm1, w));
        V corrected = L::Select(L::Less(w, one),
                                L::Mul(log_bracket, L::Div(L::Sub(zero, e.value), L::Sub(w, one))),
                                L::Sub(zero, e.value));
        log_bracket = L::Select(L::Less(one, y), corrected, log_bracket);
        log_bracket = L::Select(L::Less(largest, u), L::Sub(log_m, log_u), log_bracket);
        result = L::Mul(L::Add(L::Mul(minus_half_m, log1p_u), L::Add(log_bracket, log_bracket)),
                        L::Set(kLog10E));
      }
      L::Store(log10_kr + k * c.stride + i, result);
    }
  }
}

// The sums of the normal equations of one lane's shapes, and the score of
// (r, s) less the constant sum of theta², as ContentSums::Score.
template <typename L> struct Sums {
  using V = typename L::V;
  V aa, ab, bb, at, bt;

  V Score(V r, V s) const {
    const V two = L::Set(2.0);
    V quadratic = L::Add(L::Add(L::Mul(L::Mul(aa, r), r), L::Mul(L::Mul(L::Mul(two, ab), r), s)),
                         L::Mul(L::Mul(bb, s), s));
    return L::Sub(quadratic, L::Mul(two, L::Add(L::Mul(at, r), L::Mul(bt, s))));
  }
};

// The best x on [low, high] of c2·x² - 2·c1·x; the middle where c2 <= 0.
template <typename L>
typename L::V BestOnSegment(typename L::V c2, typename L::V c1, double low, double high) {
  typename L::V x = L::Min(L::Max(L::Div(c1, c2), L::Set(low)), L::Set(high));
  return L::Select(L::LessOrEqual(c2, L::Set(0.0)), L::Set(0.5 * (low + high)), x);
}

template <typename L> void ContentFits(const ContentFitInput& in, const ContentFitOutput& out) {
  using V = typename L::V;
  using M = typename L::M;
  const V zero = L::Set(0.0);
  const V one = L::Set(1.0);
  for (std::size_t i = 0; i < in.stride; i += L::kSize) {
    Sums<L> sums{zero, zero, zero, zero, zero};
    for (std::size_t k = 0; k < in.heads; ++k) {
      V c = L::Set(in.scales ? in.scales[k] : 1.0);
      V a = L::Mul(c, L::Load(in.drained + k * in.stride + i));
      V b = L::Mul(c, L::Load(in.se + k * in.stride + i));
      V t = L::Mul(c, L::Set(in.thetas[k]));
      sums.aa = L::Add(sums.aa, L::Mul(a, a));
      sums.ab = L::Add(sums.ab, L::Mul(a, b));
      sums.bb = L::Add(sums.bb, L::Mul(b, b));
      sums.at = L::Add(sums.at, L::Mul(a, t));
      sums.bt = L::Add(sums.bt, L::Mul(b, t));
    }
    // Inside the triangle 0 <= r <= s <= 1 where the system is determined
    // and its solution lies there; else the best of its edges r = 0, s = 1
    // and r = s, the first of equals.
    V det = L::Sub(L::Mul(sums.aa, sums.bb), L::Mul(sums.ab, sums.ab));
    V r = L::Div(L::Sub(L::Mul(sums.at, sums.bb), L::Mul(sums.bt, sums.ab)), det);
    V s = L::Div(L::Sub(L::Mul(sums.bt, sums.aa), L::Mul(sums.at, sums.ab)), det);
    M inside = L::And(L::And(L::Less(L::Mul(L::Mul(L::Set(1e-12), sums.aa), sums.bb), det),
                             L::LessOrEqual(zero, r)),
                      L::And(L::LessOrEqual(r, s), L::LessOrEqual(s, one)));
    V best_r = zero;
    V best_s = BestOnSegment<L>(sums.bb, sums.bt, 0.0, 1.0);
    V best = sums.Score(best_r, best_s);
    V edge_r = BestOnSegment<L>(sums.aa, L::Sub(sums.at, sums.ab), 0.0, 1.0);
    V edge = sums.Score(edge_r, one);
    M lower = L::Less(edge, best);
    best_r = L::Select(lower, edge_r, best_r);
    best_s = L::Select(lower, one, best_s);
    best = L::Select(lower, edge, best);
    V flat = BestOnSegment<L>(L::Add(L::Add(sums.aa, L::Mul(L::Set(2.0), sums.ab)), sums.bb),
                              L::Add(sums.at, sums.bt), 0.0, 1.0);
    lower = L::Less(sums.Score(flat, flat), best);
    best_r = L::Select(lower, flat, best_r);
    best_s = L::Select(lower, flat, best_s);
    r = L::Select(inside, r, best_r);
    s = L::Select(inside, s, best_s);

    V sum = zero;
    V range = L::Sub(s, r);
    for (std::size_t k = 0; k < in.heads; ++k) {
      V c = L::Set(in.scales ? in.scales[k] : 1.0);
      V se = L::Load(in.se + k * in.stride + i);
      V d = L::Mul(c, L::Sub(L::Add(r, L::Mul(range, se)), L::Set(in.thetas[k])));
      sum = L::Add(sum, L::Mul(d, d));
    }
    L::Store(out.theta_r + i, r);
    L::Store(out.theta_s + i, s);
    L::Store(out.sum_of_squares + i, sum);
  }
}

// The water content rows, as WaterContentWithSlopesAt gives them at t =
// ln alpha + log head, from log u = n·t: z = e^-|log u| (1/u or u, at
// most 1), log1p(u) from log(1 + z), u/(1 + u) from z. Each step over all
// the rows, so that the processor works on several packets at once, the
// outputs holding what the steps between them pass on; a row at h = 0
// goes through them at h = 1, and is saturation at the end.
template <typename L>
void WaterContentRows(const WaterContentRowsInput& in, const WaterContentRowsOutput& out) {
  using V = typename L::V;
  constexpr std::size_t kSize = L::kSize;
  const V zero = L::Set(0.0);
  const V one = L::Set(1.0);
  const V n = L::Set(in.n);
  const V m = L::Set(1.0 - 1.0 / in.n);
  const V minus_m_n = L::Set(-(1.0 - 1.0 / in.n) * in.n);
  const V inverse_n2 = L::Set(1.0 / (in.n * in.n));
  const V theta_r = L::Set(in.theta_r);
  const V theta_s = L::Set(in.theta_s);
  const V range = L::Set(in.theta_s - in.theta_r);
  const V log_alpha = L::Set(in.log_alpha);
  const V saturation = L::Set(kMinusInfinity);
  auto log_u_at = [&](std::size_t i) {
    V log_head = L::Load(in.log_heads + i);
    return L::Mul(n, L::Add(log_alpha, L::Select(L::Equal(log_head, saturation), zero, log_head)));
  };
  // z into d_log_alpha, log(1 + z) into d_n, then log1p(u) into d_n, Se
  // into d_theta_s and 1 - Se into d_theta_r.
  for (std::size_t i = 0; i < in.count; i += kSize) {
    V log_u = log_u_at(i);
    L::Store(out.d_log_alpha + i,
             Exp<L>(L::Select(L::Less(zero, log_u), L::Sub(zero, log_u), log_u)));
  }
  for (std::size_t i = 0; i < in.count; i += kSize)
    L::Store(out.d_n + i, LogOfOnePlus<L>(L::Load(out.d_log_alpha + i)));
  for (std::size_t i = 0; i < in.count; i += kSize) {
    V log_u = log_u_at(i);
    V l = L::Load(out.d_n + i);
    l = L::Select(L::Less(zero, log_u), L::Add(log_u, l), l);
    L::Store(out.d_n + i, l);
    V s;
    V d;
    SaturationOf<L>(L::Sub(zero, L::Mul(m, l)), s, d);
    L::Store(out.d_theta_s + i, s);
    L::Store(out.d_theta_r + i, d);
  }
  for (std::size_t i = 0; i < in.count; i += kSize) {
    V log_head = L::Load(in.log_heads + i);
    typename L::M saturated = L::Equal(log_head, saturation);
    V t = L::Add(log_alpha, L::Select(saturated, zero, log_head));
    V log_u = L::Mul(n, t);
    V z = L::Load(out.d_log_alpha + i);
    V inverse = L::Div(one, L::Add(one, z));
    V q = L::Select(L::Less(zero, log_u), inverse, L::Mul(z, inverse));
    // d log Se / d ln alpha = -m·n·u/(1+u); d log Se / d n = -log1p(u)/n²
    // - m·t·u/(1+u).
    V d_log_se_alpha = L::Mul(minus_m_n, q);
    V d_log_se_n =
        L::Sub(L::Sub(zero, L::Mul(L::Load(out.d_n + i), inverse_n2)), L::Mul(L::Mul(m, t), q));
    V s = L::Load(out.d_theta_s + i);
    V range_se = L::Mul(range, s);
    V theta = L::Add(theta_r, range_se);
    V alpha_slope = L::Mul(range_se, d_log_se_alpha);
    V n_slope = L::Mul(range_se, d_log_se_n);
    // At h = 0: saturation, and every slope 0 but that of theta_s.
    theta = L::Select(saturated, theta_s, theta);
    V d = L::Select(saturated, zero, L::Load(out.d_theta_r + i));
    s = L::Select(saturated, one, s);
    alpha_slope = L::Select(saturated, zero, alpha_slope);
    n_slope = L::Select(saturated, zero, n_slope);
    V c = L::Load(in.scales + i);
    L::Store(out.residuals + i, L::Mul(c, L::Sub(theta, L::Load(in.thetas + i))));
    L::Store(out.d_theta_r + i, L::Mul(c, d));
    L::Store(out.d_theta_s + i, L::Mul(c, s));
    L::Store(out.d_log_alpha + i, L::Mul(c, alpha_slope));
    L::Store(out.d_n + i, L::Mul(c, n_slope));
  }
}

} // namespace soil::kernel_body
