// The curves of van Genuchten and Mualem: values against the textbook
// formulas in long double, slopes against finite differences, and the ends
// of the curve where the textbook formulas lose their digits.
#include "science/van_genuchten.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

namespace soil {
namespace {

struct CurveCase {
  VanGenuchten curve;
  double head;
};

// Sand to clay, at heads from near saturation to oven dry.
const CurveCase kCases[] = {
    {{0.045, 0.43, 0.145, 2.68}, 1},    {{0.045, 0.43, 0.145, 2.68}, 33},
    {{0.078, 0.43, 0.036, 1.56}, 10},   {{0.078, 0.43, 0.036, 1.56}, 15000},
    {{0.068, 0.38, 0.008, 1.09}, 0.5},  {{0.068, 0.38, 0.008, 1.09}, 330},
    {{0.1, 0.39, 0.059, 1.48}, 1e6},    {{0.0, 1.0, 1.0, 19.5}, 0.9},
    {{0.07, 0.36, 0.005, 1.0001}, 100}, {{0.3, 0.31, 2.0, 5.0}, 7},
};

// The textbook forms, in long double.
long double TextbookSe(const VanGenuchten& c, long double h) {
  long double m = 1.0L - 1.0L / c.n;
  return std::pow(1.0L + std::pow(static_cast<long double>(c.alpha) * h, c.n), -m);
}
long double TextbookKr(const VanGenuchten& c, long double h) {
  long double m = 1.0L - 1.0L / c.n;
  long double se = TextbookSe(c, h);
  long double bracket = 1.0L - std::pow(1.0L - std::pow(se, 1.0L / m), m);
  return std::sqrt(se) * bracket * bracket;
}

TEST(VanGenuchten, ValuesMatchTheTextbookForms) {
  for (const CurveCase& c : kCases) {
    long double se = TextbookSe(c.curve, c.head);
    long double theta = c.curve.theta_r + (c.curve.theta_s - c.curve.theta_r) * se;
    EXPECT_NEAR(WaterContent(c.curve, c.head), static_cast<double>(theta), 1e-14 * theta)
        << "n " << c.curve.n << " h " << c.head;
    long double kr = TextbookKr(c.curve, c.head);
    if (kr > 1e-12L) { // below that the textbook form has lost its digits
      EXPECT_NEAR(RelativeConductivity(c.curve, c.head), static_cast<double>(kr), 1e-9 * kr)
          << "n " << c.curve.n << " h " << c.head;
      EXPECT_NEAR(Conductivity(c.curve, 3e-4, c.head), static_cast<double>(3e-4L * kr),
                  1e-9 * 3e-4 * kr);
    }
  }
}

TEST(VanGenuchten, SaturationAtZeroHead) {
  VanGenuchten curve{0.078, 0.43, 0.036, 1.56};
  EXPECT_EQ(WaterContent(curve, 0), 0.43);
  EXPECT_EQ(RelativeConductivity(curve, 0), 1.0);
  EXPECT_EQ(Conductivity(curve, 2.9e-4, 0), 2.9e-4);
  WaterContentSlopes theta = WaterContentWithSlopes(curve, 0);
  EXPECT_EQ(theta.theta, 0.43);
  EXPECT_EQ(theta.d_theta_r, 0.0);
  EXPECT_EQ(theta.d_theta_s, 1.0);
  EXPECT_EQ(theta.d_log_alpha, 0.0);
  EXPECT_EQ(theta.d_n, 0.0);
  ConductivitySlopes k = Log10RelativeConductivityWithSlopes(curve, 0);
  EXPECT_EQ(k.log10_kr, 0.0);
  EXPECT_EQ(k.d_log_alpha, 0.0);
  EXPECT_EQ(k.d_n, 0.0);
}

// Central differences in ln alpha and n, with steps small enough for the
// curvature (which grows as 1/(n - 1)² near n = 1) and large enough for the
// rounding.
TEST(VanGenuchten, SlopesMatchFiniteDifferences) {
  for (const CurveCase& c : kCases) {
    VanGenuchten curve = c.curve;
    const double step = 1e-6;
    const double n_step = step * std::min(1.0, curve.n - 1);
    auto with = [&](double d_log_alpha, double d_n) {
      VanGenuchten moved = curve;
      moved.alpha = curve.alpha * std::exp(d_log_alpha);
      moved.n = curve.n + d_n;
      return moved;
    };
    WaterContentSlopes theta = WaterContentWithSlopes(curve, c.head);
    ConductivitySlopes k = Log10RelativeConductivityWithSlopes(curve, c.head);
    double theta_alpha =
        (WaterContent(with(step, 0), c.head) - WaterContent(with(-step, 0), c.head)) / (2 * step);
    double theta_n =
        (WaterContent(with(0, n_step), c.head) - WaterContent(with(0, -n_step), c.head)) /
        (2 * n_step);
    double k_alpha = (Log10RelativeConductivity(with(step, 0), c.head) -
                      Log10RelativeConductivity(with(-step, 0), c.head)) /
                     (2 * step);
    double k_n = (Log10RelativeConductivity(with(0, n_step), c.head) -
                  Log10RelativeConductivity(with(0, -n_step), c.head)) /
                 (2 * n_step);
    auto near = [](double a, double b) { return std::abs(a - b) <= 1e-6 * (1 + std::abs(b)); };
    EXPECT_PRED2(near, theta.d_log_alpha, theta_alpha) << "n " << curve.n << " h " << c.head;
    EXPECT_PRED2(near, theta.d_n, theta_n) << "n " << curve.n << " h " << c.head;
    EXPECT_PRED2(near, k.d_log_alpha, k_alpha) << "n " << curve.n << " h " << c.head;
    EXPECT_PRED2(near, k.d_n, k_n) << "n " << curve.n << " h " << c.head;
    double se = EffectiveSaturation(curve, c.head);
    // 1 - Se in long double; m = 1 - 1/n in double has lost digits near n = 1.
    long double drained = 1.0L - TextbookSe(curve, c.head);
    EXPECT_NEAR(theta.d_theta_r, static_cast<double>(drained), 1e-12 * drained)
        << "n " << curve.n << " h " << c.head;
    EXPECT_DOUBLE_EQ(theta.d_theta_s, se);
    EXPECT_DOUBLE_EQ(theta.theta, WaterContent(curve, c.head));
  }
}

// Near saturation 1 - Se is tiny, and 1.0 - Se would cancel to 0 (at
// h = 1e-9 cm) or keep only a few digits. The exact value is the series
// 1 - (1 + u)^-m = m·u - m(m+1)/2·u² + m(m+1)(m+2)/6·u³ - ..., summed in
// long double with u = (alpha·h)^n from the same double alpha and n: for
// u below 1e-11 the first omitted term is below 1e-33 of the first.
TEST(VanGenuchten, DrainedFractionNearSaturation) {
  const VanGenuchten loam{0.078, 0.43, 0.036, 1.56}; // Carsel and Parrish (1988)
  for (double head : {1e-9, 1e-6}) {
    long double n = loam.n;
    long double m = 1.0L - 1.0L / n;
    long double u = std::pow(static_cast<long double>(loam.alpha) * head, n);
    long double exact = m * u * (1.0L - (m + 1.0L) / 2.0L * u * (1.0L - (m + 2.0L) / 3.0L * u));
    WaterContentSlopes theta = WaterContentWithSlopes(loam, head);
    EXPECT_NEAR(theta.d_theta_r, static_cast<double>(exact), 1e-14 * exact) << "h " << head;
    Saturation at = SaturationAt(loam.n, LogScaledHead(std::log(loam.alpha), head));
    EXPECT_NEAR(at.drained, static_cast<double>(exact), 1e-14 * exact) << "h " << head;
    EXPECT_EQ(at.se, EffectiveSaturation(loam, head));
  }
  // About 1.8e-17 at 1e-9 cm, where 1.0 - Se is 0.
  EXPECT_NEAR(WaterContentWithSlopes(loam, 1e-9).d_theta_r, 1.8e-17, 0.1e-17);
}

// Se and 1 - Se from u itself (and from u^-m too, in the tails of u),
// against long double on the same double m: within a few units in the last
// place of Se's log (an error that exp multiplies by |log Se|), from u =
// 1e-300 to 1e300.
TEST(VanGenuchten, SaturationOfPowerKeepsItsDigits) {
  for (double n : {1.0001, 1.05, 1.56, 2.68, 12.0, 19.9}) {
    for (double log10_u = -300; log10_u <= 300; log10_u += 0.37) {
      double u = std::pow(10.0, log10_u);
      long double log_se =
          -static_cast<long double>(ShapeM(n)) * std::log1p(static_cast<long double>(u));
      long double se = std::exp(log_se);
      long double drained = -std::expm1(log_se);
      long double share = 8 * std::numeric_limits<double>::epsilon() * (1 - log_se);
      // u^-m rounded to a double, as a product of powers would give it.
      auto u_to_minus_m = static_cast<double>(
          std::pow(static_cast<long double>(u), -static_cast<long double>(ShapeM(n))));
      for (Saturation got :
           {SaturationOfPower(ShapeM(n), u), SaturationOfPowers(ShapeM(n), u, u_to_minus_m)}) {
        EXPECT_NEAR(got.se, static_cast<double>(se), static_cast<double>(share * se))
            << "n " << n << " u " << u;
        EXPECT_NEAR(got.drained, static_cast<double>(drained), static_cast<double>(share * drained))
            << "n " << n << " u " << u;
      }
    }
  }
  EXPECT_EQ(SaturationOfPower(ShapeM(1.56), 0.0).se, 1.0); // h = 0
  EXPECT_EQ(SaturationOfPower(ShapeM(1.56), 0.0).drained, 0.0);
}

// log10 Kr from u and log u agrees with log10 Kr from log(alpha·h), from
// u = 1e-300 to 1e300, within a few units in the last place of the terms
// it sums (-m/2·log1p(u) and twice the bracket's log).
TEST(VanGenuchten, LogConductivityOfPowerMatches) {
  for (double n : {1.0001, 1.05, 1.56, 2.68, 12.0, 19.9}) {
    double m = ShapeM(n);
    for (double t = -690 / n; t <= 690 / n; t += 0.37 / n) {
      double log_u = n * t;
      double u = std::exp(log_u);
      double expected = Log10RelativeConductivityAt(n, t);
      double scale = std::abs(0.5 * m * std::log1p(u)) + std::abs(expected);
      EXPECT_NEAR(Log10RelativeConductivityOfPower(m, u, log_u), expected,
                  16 * std::numeric_limits<double>::epsilon() * scale)
          << "n " << n << " u " << u;
    }
  }
  EXPECT_EQ(
      Log10RelativeConductivityOfPower(ShapeM(1.56), 0.0, -std::numeric_limits<double>::infinity()),
      0.0); // h = 0
}

// Where (alpha·h)^n overflows or underflows a double, the log of Kr stays
// finite and follows its limits: log10 Kr -> 0 as h -> 0, and for huge u
// Kr ~ m²·u^-(2 + m/2), so log10 Kr falls by n·(2 + m/2) per decade of h.
TEST(VanGenuchten, LogConductivityBeyondTheRangeOfU) {
  VanGenuchten sand{0.045, 0.43, 0.145, 2.68};
  double far = Log10RelativeConductivity(sand, 1e150); // u = 1e400
  double farther = Log10RelativeConductivity(sand, 1e151);
  ASSERT_TRUE(std::isfinite(far));
  double m = sand.m();
  // d log10 Kr / d log10 h = -n·(2 + m/2) for huge u.
  EXPECT_NEAR(farther - far, -sand.n * (2 + m / 2), 1e-9);
  EXPECT_EQ(RelativeConductivity(sand, 1e150), 0.0);
  EXPECT_NEAR(Log10RelativeConductivity(sand, 1e-150), 0.0, 1e-12);
  ConductivitySlopes slopes = Log10RelativeConductivityWithSlopes(sand, 1e150);
  EXPECT_TRUE(std::isfinite(slopes.d_log_alpha) && std::isfinite(slopes.d_n));
  EXPECT_NEAR(slopes.d_log_alpha, -sand.n * (2 + m / 2) / std::numbers::ln10, 1e-9);
}

} // namespace
} // namespace soil
