#include "science/van_genuchten.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace soil {

namespace {

// Beyond this log u, 1/u is below 2.3e-16 and log(log1p(1/u)) is -log u to
// the last digit but -1/(2u), which is below half an ulp of it.
constexpr double kLargeLogU = 36.0;

// Below and above these u, three terms of the series of Se in u or 1/u
// leave out less than 1e-24 of it.
constexpr double kWetTail = 1e-8;
constexpr double kDryTail = 1e8;

// Beyond this y = m·log1p(1/u), 1 - e^-y is 1 and its slopes vanish.
constexpr double kFlatBracket = 700.0;
// Below this y, log(y) would lose digits to subnormals.
constexpr double kSmallBracket = 1e-290;

// The pieces of the curve at one head h > 0, from t = log(alpha·h) and
// log u = n·t, each computed so that it keeps its digits.
struct SuctionTerms {
  double log_u;   // log u
  double log1p_u; // log(1 + u)
  double log1p_v; // log(1 + 1/u)
  double q;       // u / (1 + u)
  double p;       // 1 / (1 + u)
};

SuctionTerms Terms(double n, double t) {
  SuctionTerms s{};
  s.log_u = n * t;
  if (s.log_u > 0) {
    double v = std::exp(-s.log_u); // 1/u, below 1
    s.log1p_v = std::log1p(v);
    s.log1p_u = s.log_u + s.log1p_v;
    s.q = 1.0 / (1.0 + v);
    s.p = v / (1.0 + v);
  } else {
    double u = std::exp(s.log_u); // at most 1
    s.log1p_u = std::log1p(u);
    s.log1p_v = s.log1p_u - s.log_u;
    s.q = u / (1.0 + u);
    s.p = 1.0 / (1.0 + u);
  }
  return s;
}

// log(1 + u) alone.
double Log1pU(double n, double t) {
  double log_u = n * t;
  if (log_u > 0) return log_u + std::log1p(std::exp(-log_u));
  return std::log1p(std::exp(log_u));
}

// log(log(1 + 1/u)), also where 1/u underflows.
double LogOfLog1pV(const SuctionTerms& s) {
  if (s.log_u > kLargeLogU) return -s.log_u - 0.5 * std::exp(-s.log_u);
  return std::log(s.log1p_v);
}

// y / (e^y - 1), 1 at y = 0 and 0 where it underflows.
double OverExpm1(double y) {
  if (y == 0) return 1.0;
  if (y > kFlatBracket) return 0.0;
  return y / std::expm1(y);
}

// Se and 1 - Se from log Se with one exponential: the smaller of the two
// from exp or expm1, the larger as 1 less it, which then loses nothing.
Saturation SaturationOf(double log_se) {
  if (log_se > -std::numbers::ln2) {
    double drained = -std::expm1(log_se);
    return {1.0 - drained, drained};
  }
  double se = std::exp(log_se);
  return {se, 1.0 - se};
}

// log B, B = 1 - e^-y with y = m·log1p(1/u), and g = y / expm1(y), from one
// exponential: for y > 1, e = e^-y gives log1p(-e) and y·e/(1 - e); for
// smaller y, E = expm1(-y) gives log(-E) and y·(1 + E)/(-E). Where y
// underflows, log B is log m + log log1p(1/u) - y - log g, which stays
// finite.
struct Bracket {
  double log;
  double g;
};
Bracket BracketOf(double m, double y, const SuctionTerms& s) {
  if (y > 1) {
    double e = std::exp(-y);
    return {std::log1p(-e), y > kFlatBracket ? 0.0 : y * e / (1.0 - e)};
  }
  if (y > kSmallBracket) {
    double e = std::expm1(-y); // in [1/e - 1, 0)
    return {std::log(-e), y * (1.0 + e) / -e};
  }
  double g = OverExpm1(y);
  return {std::log(m) + LogOfLog1pV(s) - y - std::log(g), g};
}

// log(1 + x) for x >= 0 as log(w)·x/(w - 1), w = 1 + x: the quotient
// makes up for the rounding of w (Kahan), for one log.
double KahanLog1p(double x) {
  double w = 1.0 + x;
  return w == 1.0 ? x : std::log(w) * (x / (w - 1.0));
}

bool AtSaturation(double t) {
  return t == -std::numeric_limits<double>::infinity();
}

} // namespace

double LogScaledHead(double log_alpha, double head) {
  if (head <= 0) return -std::numeric_limits<double>::infinity();
  return log_alpha + std::log(head);
}

double EffectiveSaturationAt(double n, double log_scaled_head) {
  return SaturationAt(n, log_scaled_head).se;
}

Saturation SaturationAt(double n, double log_scaled_head) {
  if (AtSaturation(log_scaled_head)) return {1.0, 0.0};
  return SaturationOf(-ShapeM(n) * Log1pU(n, log_scaled_head));
}

Saturation SaturationOfPower(double m, double u) {
  return SaturationOf(-m * KahanLog1p(u));
}

Saturation SaturationOfPowers(double m, double u, double u_to_minus_m) {
  if (u < kWetTail) {
    double drained = m * u * (1.0 - (m + 1.0) / 2.0 * u * (1.0 - (m + 2.0) / 3.0 * u));
    return {1.0 - drained, drained};
  }
  if (u > kDryTail && u_to_minus_m < 0.5) {
    double v = 1.0 / u;
    double se = u_to_minus_m * (1.0 - m * v * (1.0 - (m + 1.0) / 2.0 * v));
    return {se, 1.0 - se};
  }
  return SaturationOfPower(m, u);
}

double EffectiveSaturation(const VanGenuchten& curve, double head) {
  return EffectiveSaturationAt(curve.n, LogScaledHead(std::log(curve.alpha), head));
}

double WaterContent(const VanGenuchten& curve, double head) {
  return curve.theta_r + (curve.theta_s - curve.theta_r) * EffectiveSaturation(curve, head);
}

double RelativeConductivity(const VanGenuchten& curve, double head) {
  if (head <= 0) return 1.0;
  return std::exp(Log10RelativeConductivity(curve, head) * std::numbers::ln10);
}

double Log10RelativeConductivity(const VanGenuchten& curve, double head) {
  return Log10RelativeConductivityWithSlopes(curve, head).log10_kr;
}

double Conductivity(const VanGenuchten& curve, double saturated_conductivity, double head) {
  return saturated_conductivity * RelativeConductivity(curve, head);
}

WaterContentSlopes WaterContentWithSlopes(const VanGenuchten& curve, double head) {
  return WaterContentWithSlopesAt(curve, LogScaledHead(std::log(curve.alpha), head));
}

ConductivitySlopes Log10RelativeConductivityWithSlopes(const VanGenuchten& curve, double head) {
  return Log10RelativeConductivityWithSlopesAt(curve.n, LogScaledHead(std::log(curve.alpha), head));
}

WaterContentSlopes WaterContentWithSlopesAt(const VanGenuchten& curve, double log_scaled_head) {
  if (AtSaturation(log_scaled_head)) return {curve.theta_s, 0.0, 1.0, 0.0, 0.0};
  double n = curve.n;
  double t = log_scaled_head;
  SuctionTerms s = Terms(n, t);
  double m = ShapeM(n);
  Saturation saturation = SaturationOf(-m * s.log1p_u);
  double se = saturation.se;
  double range = curve.theta_s - curve.theta_r;
  // d log Se / d ln alpha = -m·n·u/(1+u); d log Se / d n = -log1p(u)/n² - m·t·u/(1+u).
  double d_log_se_alpha = -m * n * s.q;
  double d_log_se_n = -s.log1p_u / (n * n) - m * t * s.q;
  return {curve.theta_r + range * se, saturation.drained, se, range * se * d_log_se_alpha,
          range * se * d_log_se_n};
}

double Log10RelativeConductivityAt(double n, double log_scaled_head) {
  if (AtSaturation(log_scaled_head)) return 0.0;
  SuctionTerms s = Terms(n, log_scaled_head);
  double m = ShapeM(n);
  double y = m * s.log1p_v;
  return (-0.5 * m * s.log1p_u + 2.0 * BracketOf(m, y, s).log) * std::numbers::log10e;
}

double Log10RelativeConductivityOfPower(double m, double u, double log_u) {
  double log1p_u = 0;
  double log1p_v = 0;
  if (u > 1) {
    log1p_v = KahanLog1p(1.0 / u);
    log1p_u = log_u + log1p_v;
  } else {
    log1p_u = KahanLog1p(u);
    log1p_v = log1p_u - log_u; // both above 0: no cancellation
  }
  double y = m * log1p_v;
  double log_bracket = y > 1 ? std::log1p(-std::exp(-y)) : std::log(-std::expm1(-y));
  return (-0.5 * m * log1p_u + 2.0 * log_bracket) * std::numbers::log10e;
}

ConductivitySlopes Log10RelativeConductivityWithSlopesAt(double n, double log_scaled_head) {
  if (AtSaturation(log_scaled_head)) return {0.0, 0.0, 0.0};
  double t = log_scaled_head;
  SuctionTerms s = Terms(n, t);
  double m = ShapeM(n);
  // The bracket B = 1 - e^-y with y = m·log1p(1/u).
  double y = m * s.log1p_v;
  Bracket bracket = BracketOf(m, y, s);
  double g = bracket.g;
  double log_kr = -0.5 * m * s.log1p_u + 2.0 * bracket.log;

  // d log B / dx = (dy/dx) / expm1(y), with dy/d ln alpha = -m·n/(1+u) and
  // dy/dn = log1p(1/u)/n² - m·t/(1+u), rewritten over y / expm1(y) so that
  // nothing is 0/0 where 1/u underflows.
  double p_over_v = s.log1p_v > 0 ? s.p / s.log1p_v : 1.0;
  double d_log_b_alpha = -n * p_over_v * g;
  double d_log_b_n = m > 0 ? (1.0 / (n * n) - m * t * p_over_v) * g / m : 0.0;
  double d_alpha = -0.5 * m * n * s.q + 2.0 * d_log_b_alpha;
  double d_n = 0.5 * (-s.log1p_u / (n * n) - m * t * s.q) + 2.0 * d_log_b_n;
  constexpr double kLog10E = std::numbers::log10e;
  return {log_kr * kLog10E, d_alpha * kLog10E, d_n * kLog10E};
}

} // namespace soil
