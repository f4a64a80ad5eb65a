// The kernels of curve_kernels.h written once over four lanes of doubles
// (PortableLanes or Avx2Lanes, science/*_lanes.h), with the vector code's
// exp and log (science/lane_exp.h, science/lane_log.h): every lane does
// the same operations in the same order in both, so that both give the
// same bits. Included only by curve_kernels_portable.cpp and
// curve_kernels_avx2.cpp, which hold no other code; it uses nothing of the
// standard library's functions, which the AVX2 source would otherwise
// compile for AVX2 alone.
#pragma once

#include <cstddef>
#include <limits>

#include "fit/curve_kernels.h"
#include "science/lane_exp.h"
#include "science/lane_log.h"

namespace soil::curve_kernels {

// Beyond this u = (alpha·h)^n, log(1 + u) is log u to the last digit and
// u itself may overflow: log u = n·log(alpha·h) then.
inline constexpr double kLargestPower = 1e300;
inline constexpr double kLog10E = 0.434294481903251827651128918916605082;
inline constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

// log(1 + x) for x >= 0 by Kahan's form: log(w)·x/(w - 1), w = 1 + x,
// which makes up for the rounding of w; x where w rounds to 1.
template <typename Lanes> Lanes Log1p(Lanes x) {
  const Lanes one = Lanes::Broadcast(1.0);
  const Lanes w = one + x;
  return Select(w == one, x, Log(w) * (x / (w - one)));
}

// log(1 + x) for x >= 0 as log of the rounded sum: within 1e-16 of it,
// not of its own size where x is tiny. Enough for Se and 1 - Se, which
// enter the water contents as they are (their errors then within 1e-16 of
// a water content), not through their logs.
template <typename Lanes> Lanes LogOfOnePlus(Lanes x) {
  return Log(Lanes::Broadcast(1.0) + x);
}

// Se and 1 - Se from log Se <= 0, both to their last digits: near
// saturation (log Se >= -1/2) 1 - Se = -(e^x - 1) from exp's parts, and Se
// 1 less it; elsewhere Se = e^x and 1 - Se 1 less it.
template <typename Lanes> void SaturationOf(Lanes log_se, Lanes& se, Lanes& drained) {
  const Lanes one = Lanes::Broadcast(1.0);
  const ExpParts<Lanes> e = ExpWithParts(log_se);
  const auto near = Lanes::Broadcast(-0.5) <= log_se;
  drained = Select(near, Lanes::Broadcast(0.0) - ExpMinusOne(e), one - e.value);
  se = Select(near, one - drained, e.value);
}

// exp(n·log head), 0 at a head of 0, for each head of the column: the
// powers of the heads that its shapes share.
// A lane's at a time, the lanes beyond the heads at h = 1.
template <typename Lanes> void HeadPowers(const GridColumn& c) {
  constexpr std::size_t kLanes = Lanes::kCount;
  for (std::size_t first = 0; first < c.heads; first += kLanes) {
    double exponents[kLanes] = {};
    for (std::size_t k = first; k < first + kLanes && k < c.heads; ++k)
      exponents[k - first] = c.log_heads[k] == kMinusInfinity ? 0.0 : c.n * c.log_heads[k];
    double powers[kLanes];
    Exp(Lanes::Load(exponents)).Store(powers);
    for (std::size_t k = first; k < first + kLanes && k < c.heads; ++k)
      c.head_powers[k] = c.log_heads[k] == kMinusInfinity ? 0.0 : powers[k - first];
  }
}

// Se and 1 - Se at each head and row, from u = alpha^n·h^n: the powers of
// alpha once a row, those of the heads once a column. In three tight
// loops over the cells, each short enough that the processor works on
// several cells at once: the powers of alpha (into se's first row), log(1
// + u) (into drained), then Se and 1 - Se.
template <typename Lanes> void ColumnSaturations(const GridColumn& c, double* se, double* drained) {
  constexpr std::size_t kLanes = Lanes::kCount;
  if (c.heads == 0) return;
  HeadPowers<Lanes>(c);
  const Lanes n = Lanes::Broadcast(c.n);
  const Lanes largest = Lanes::Broadcast(kLargestPower);
  double* alpha_powers = se;
  for (std::size_t i = 0; i < c.stride; i += kLanes)
    Exp(n * Lanes::Load(c.log_alphas + i)).Store(alpha_powers + i);
  for (std::size_t k = 0; k < c.heads; ++k) {
    const Lanes head_power = Lanes::Broadcast(c.head_powers[k]);
    const Lanes log_head = Lanes::Broadcast(c.log_heads[k]);
    for (std::size_t i = 0; i < c.stride; i += kLanes) {
      const Lanes u = Lanes::Load(alpha_powers + i) * head_power;
      const Lanes log_u = n * (Lanes::Load(c.log_alphas + i) + log_head);
      Select(largest < u, log_u, LogOfOnePlus(u)).Store(drained + k * c.stride + i);
    }
  }
  const Lanes minus_m = Lanes::Broadcast(1.0 / c.n - 1.0);
  for (std::size_t cell = 0; cell < c.heads * c.stride; cell += kLanes) {
    Lanes s;
    Lanes d;
    SaturationOf(minus_m * Lanes::Load(drained + cell), s, d);
    s.Store(se + cell);
    d.Store(drained + cell);
  }
}

// log10 Kr from m, u = (alpha·h)^n and log u: log1p(u) and log1p(1/u) from
// Kahan's log1p of the smaller of u and 1/u; the bracket B = 1 - e^-y, y =
// m·log1p(1/u), as -(e^-y - 1) from exp's parts where y <= 1/2, else as
// 1 - e^-y, its log with Kahan's correction of the rounding of 1 - e^-y
// where y > 1 (log1p(-e^-y)); where u overflows, log B = log m - log u.
template <typename Lanes> void ColumnLog10Kr(const GridColumn& c, double* log10_kr) {
  constexpr std::size_t kLanes = Lanes::kCount;
  HeadPowers<Lanes>(c);
  const double m_value = 1.0 - 1.0 / c.n;
  const Lanes zero = Lanes::Broadcast(0.0);
  const Lanes one = Lanes::Broadcast(1.0);
  const Lanes half = Lanes::Broadcast(0.5);
  const Lanes n = Lanes::Broadcast(c.n);
  const Lanes m = Lanes::Broadcast(m_value);
  const Lanes minus_half_m = Lanes::Broadcast(-0.5 * m_value);
  const Lanes log_m = Log(m);
  const Lanes largest = Lanes::Broadcast(kLargestPower);
  for (std::size_t i = 0; i < c.stride; i += kLanes) {
    const Lanes log_alpha = Lanes::Load(c.log_alphas + i);
    const Lanes alpha_power = Exp(n * log_alpha);
    for (std::size_t k = 0; k < c.heads; ++k) {
      Lanes result = zero; // at h = 0
      if (c.head_powers[k] != 0.0) {
        const Lanes u = alpha_power * Lanes::Broadcast(c.head_powers[k]);
        const Lanes log_u = n * (log_alpha + Lanes::Broadcast(c.log_heads[k]));
        const auto above_one = one < u;
        const Lanes log1p_smaller = Log1p(Select(above_one, one / u, u));
        const Lanes log1p_u = Select(above_one, log_u + log1p_smaller, log1p_smaller);
        const Lanes log1p_v = Select(above_one, log1p_smaller, log1p_smaller - log_u);
        const Lanes y = m * log1p_v;
        const ExpParts<Lanes> e = ExpWithParts(zero - y);
        const Lanes w = one - e.value;
        Lanes log_bracket = Log(Select(y <= half, zero - ExpMinusOne(e), w));
        const Lanes corrected =
            Select(w < one, log_bracket * ((zero - e.value) / (w - one)), zero - e.value);
        log_bracket = Select(one < y, corrected, log_bracket);
        log_bracket = Select(largest < u, log_m - log_u, log_bracket);
        result = (minus_half_m * log1p_u + (log_bracket + log_bracket)) * Lanes::Broadcast(kLog10E);
      }
      result.Store(log10_kr + k * c.stride + i);
    }
  }
}

// The sums of the normal equations of one lane's shapes, and the score of
// (r, s) less the constant sum of theta², as ContentSums::Score.
template <typename Lanes> struct Sums {
  Lanes aa, ab, bb, at, bt;

  Lanes Score(Lanes r, Lanes s) const {
    const Lanes two = Lanes::Broadcast(2.0);
    const Lanes quadratic = (aa * r * r + two * ab * r * s) + bb * s * s;
    return quadratic - two * (at * r + bt * s);
  }
};

// The best x on [low, high] of c2·x² - 2·c1·x; the middle where c2 <= 0.
template <typename Lanes> Lanes BestOnSegment(Lanes c2, Lanes c1, double low, double high) {
  const Lanes x = Min(Max(c1 / c2, Lanes::Broadcast(low)), Lanes::Broadcast(high));
  return Select(c2 <= Lanes::Broadcast(0.0), Lanes::Broadcast(0.5 * (low + high)), x);
}

template <typename Lanes> void ContentFits(const ContentFitInput& in, const ContentFitOutput& out) {
  constexpr std::size_t kLanes = Lanes::kCount;
  const Lanes zero = Lanes::Broadcast(0.0);
  const Lanes one = Lanes::Broadcast(1.0);
  for (std::size_t i = 0; i < in.stride; i += kLanes) {
    Sums<Lanes> sums{zero, zero, zero, zero, zero};
    for (std::size_t k = 0; k < in.heads; ++k) {
      const Lanes c = Lanes::Broadcast(in.scales ? in.scales[k] : 1.0);
      const Lanes a = c * Lanes::Load(in.drained + k * in.stride + i);
      const Lanes b = c * Lanes::Load(in.se + k * in.stride + i);
      const Lanes t = c * Lanes::Broadcast(in.thetas[k]);
      sums.aa = sums.aa + a * a;
      sums.ab = sums.ab + a * b;
      sums.bb = sums.bb + b * b;
      sums.at = sums.at + a * t;
      sums.bt = sums.bt + b * t;
    }
    // Inside the triangle 0 <= r <= s <= 1 where the system is determined
    // and its solution lies there; else the best of its edges r = 0, s = 1
    // and r = s, the first of equals.
    const Lanes det = sums.aa * sums.bb - sums.ab * sums.ab;
    Lanes r = (sums.at * sums.bb - sums.bt * sums.ab) / det;
    Lanes s = (sums.bt * sums.aa - sums.at * sums.ab) / det;
    const auto inside = ((Lanes::Broadcast(1e-12) * sums.aa * sums.bb < det) & (zero <= r)) &
                        ((r <= s) & (s <= one));
    Lanes best_r = zero;
    Lanes best_s = BestOnSegment(sums.bb, sums.bt, 0.0, 1.0);
    Lanes best = sums.Score(best_r, best_s);
    const Lanes edge_r = BestOnSegment(sums.aa, sums.at - sums.ab, 0.0, 1.0);
    const Lanes edge = sums.Score(edge_r, one);
    auto lower = edge < best;
    best_r = Select(lower, edge_r, best_r);
    best_s = Select(lower, one, best_s);
    best = Select(lower, edge, best);
    const Lanes flat = BestOnSegment((sums.aa + Lanes::Broadcast(2.0) * sums.ab) + sums.bb,
                                     sums.at + sums.bt, 0.0, 1.0);
    lower = sums.Score(flat, flat) < best;
    best_r = Select(lower, flat, best_r);
    best_s = Select(lower, flat, best_s);
    r = Select(inside, r, best_r);
    s = Select(inside, s, best_s);

    Lanes sum = zero;
    const Lanes range = s - r;
    for (std::size_t k = 0; k < in.heads; ++k) {
      const Lanes c = Lanes::Broadcast(in.scales ? in.scales[k] : 1.0);
      const Lanes se = Lanes::Load(in.se + k * in.stride + i);
      const Lanes d = c * ((r + range * se) - Lanes::Broadcast(in.thetas[k]));
      sum = sum + d * d;
    }
    r.Store(out.theta_r + i);
    s.Store(out.theta_s + i);
    sum.Store(out.sum_of_squares + i);
  }
}

// The water content rows, as WaterContentWithSlopesAt gives them at t =
// ln alpha + log head, from log u = n·t: z = e^-|log u| (1/u or u, at
// most 1), log1p(u) from log(1 + z), u/(1 + u) from z. Each step over all
// the rows, so that the processor works on several packets at once, the
// outputs holding what the steps between them pass on; a row at h = 0
// goes through them at h = 1, and is saturation at the end.
template <typename Lanes>
void WaterContentRows(const WaterContentRowsInput& in, const WaterContentRowsOutput& out) {
  constexpr std::size_t kLanes = Lanes::kCount;
  const Lanes zero = Lanes::Broadcast(0.0);
  const Lanes one = Lanes::Broadcast(1.0);
  const Lanes n = Lanes::Broadcast(in.n);
  const Lanes m = Lanes::Broadcast(1.0 - 1.0 / in.n);
  const Lanes minus_m_n = Lanes::Broadcast(-(1.0 - 1.0 / in.n) * in.n);
  const Lanes inverse_n2 = Lanes::Broadcast(1.0 / (in.n * in.n));
  const Lanes theta_r = Lanes::Broadcast(in.theta_r);
  const Lanes theta_s = Lanes::Broadcast(in.theta_s);
  const Lanes range = Lanes::Broadcast(in.theta_s - in.theta_r);
  const Lanes log_alpha = Lanes::Broadcast(in.log_alpha);
  const Lanes saturation = Lanes::Broadcast(kMinusInfinity);
  auto log_u_at = [&](std::size_t i) {
    const Lanes log_head = Lanes::Load(in.log_heads + i);
    return n * (log_alpha + Select(log_head == saturation, zero, log_head));
  };
  // z into d_log_alpha, log(1 + z) into d_n, then log1p(u) into d_n, Se
  // into d_theta_s and 1 - Se into d_theta_r.
  for (std::size_t i = 0; i < in.count; i += kLanes) {
    const Lanes log_u = log_u_at(i);
    Exp(Select(zero < log_u, zero - log_u, log_u)).Store(out.d_log_alpha + i);
  }
  for (std::size_t i = 0; i < in.count; i += kLanes)
    LogOfOnePlus(Lanes::Load(out.d_log_alpha + i)).Store(out.d_n + i);
  for (std::size_t i = 0; i < in.count; i += kLanes) {
    const Lanes log_u = log_u_at(i);
    Lanes l = Lanes::Load(out.d_n + i);
    l = Select(zero < log_u, log_u + l, l);
    l.Store(out.d_n + i);
    Lanes s;
    Lanes d;
    SaturationOf(zero - m * l, s, d);
    s.Store(out.d_theta_s + i);
    d.Store(out.d_theta_r + i);
  }
  for (std::size_t i = 0; i < in.count; i += kLanes) {
    const Lanes log_head = Lanes::Load(in.log_heads + i);
    const auto saturated = log_head == saturation;
    const Lanes t = log_alpha + Select(saturated, zero, log_head);
    const Lanes log_u = n * t;
    const Lanes z = Lanes::Load(out.d_log_alpha + i);
    const Lanes inverse = one / (one + z);
    const Lanes q = Select(zero < log_u, inverse, z * inverse);
    // d log Se / d ln alpha = -m·n·u/(1+u); d log Se / d n = -log1p(u)/n²
    // - m·t·u/(1+u).
    const Lanes d_log_se_alpha = minus_m_n * q;
    const Lanes d_log_se_n = (zero - Lanes::Load(out.d_n + i) * inverse_n2) - (m * t) * q;
    Lanes s = Lanes::Load(out.d_theta_s + i);
    const Lanes range_se = range * s;
    Lanes theta = theta_r + range_se;
    Lanes alpha_slope = range_se * d_log_se_alpha;
    Lanes n_slope = range_se * d_log_se_n;
    // At h = 0: saturation, and every slope 0 but that of theta_s.
    theta = Select(saturated, theta_s, theta);
    const Lanes d = Select(saturated, zero, Lanes::Load(out.d_theta_r + i));
    s = Select(saturated, one, s);
    alpha_slope = Select(saturated, zero, alpha_slope);
    n_slope = Select(saturated, zero, n_slope);
    const Lanes c = Lanes::Load(in.scales + i);
    (c * (theta - Lanes::Load(in.thetas + i))).Store(out.residuals + i);
    (c * d).Store(out.d_theta_r + i);
    (c * s).Store(out.d_theta_s + i);
    (c * alpha_slope).Store(out.d_log_alpha + i);
    (c * n_slope).Store(out.d_n + i);
  }
}

} // namespace soil::curve_kernels
