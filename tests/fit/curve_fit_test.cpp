// The fit of one sample: what it gives back from exact points, how it
// treats limits, held values and samples it cannot fit, and, over seeded
// noisy samples, that it never does worse than a dense grid (the intervals'
// coverage: profile_coverage_test.cpp).
#include "fit/curve_fit.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "fit/curve_residuals.h"
#include "fit/curve_samples.h"
#include "fit/start_grid.h"

namespace soil {
namespace {

using testing::ClassNamed;
using testing::kCarselParrish;
using testing::kLabHeads;
using testing::NoisySample;
using testing::NormalNoise;
using testing::SoilClass;

#ifdef SOIL_SANITIZED
constexpr int kSampleDivisor = 4;
#else
constexpr int kSampleDivisor = 1;
#endif

std::vector<CurvePoint> ExactPoints(const VanGenuchten& curve, std::optional<double> ks = {}) {
  std::vector<CurvePoint> points;
  for (double head : kLabHeads) {
    CurvePoint point{head, WaterContent(curve, head), {}};
    if (ks) point.log10_conductivity = std::log10(Conductivity(curve, *ks, head));
    points.push_back(point);
  }
  return points;
}

// A curve whose optimum lies on a limit is held there, reported at its
// bound without an interval, and the degrees of freedom count only what
// stays free.
TEST(FitCurves, ValuesOnALimitAreHeldThere) {
  struct Case {
    const char* what;
    VanGenuchten curve;
    std::size_t at_bound;
    double bound;
  };
  const Case cases[] = {
      {"theta_r = 0", {0.0, 0.41, 0.075, 1.89}, kResidualContent, 0.0},
      {"theta_s = 1", {0.05, 1.0, 0.02, 1.5}, kSaturatedContent, 1.0},
      {"n = 20", {0.05, 0.4, 0.03, 20.0}, kShapeN, 20.0},
  };
  for (const Case& c : cases) {
    FitSettings wald;
    wald.intervals = IntervalMethod::kWald;
    CurveFit fit = FitCurves(ExactPoints(c.curve), wald);
    ASSERT_EQ(fit.problem, FitProblem::kNone) << c.what;
    const FittedParameter& held = fit.parameters[c.at_bound];
    EXPECT_TRUE(held.present && held.at_bound && !held.held) << c.what;
    EXPECT_EQ(held.value, c.bound) << c.what;
    EXPECT_FALSE(held.standard_error || held.interval) << c.what;
    EXPECT_EQ(fit.free_parameters, 3) << c.what;
    EXPECT_EQ(fit.degrees_of_freedom, 12 - 3) << c.what;
    // With profile intervals (the default) it has one, closed at the bound,
    // and still counts as estimated.
    CurveFit profile = FitCurves(ExactPoints(c.curve), {});
    ASSERT_EQ(profile.problem, FitProblem::kNone) << c.what;
    const FittedParameter& bounded = profile.parameters[c.at_bound];
    ASSERT_TRUE(bounded.interval) << c.what;
    EXPECT_TRUE(bounded.one_sided) << c.what;
    EXPECT_TRUE((*bounded.interval)[0] == c.bound || (*bounded.interval)[1] == c.bound) << c.what;
    EXPECT_EQ(bounded.upper_limit_not_identified, c.at_bound == kShapeN) << c.what;
    EXPECT_EQ(profile.free_parameters, 4) << c.what;
    EXPECT_EQ(profile.degrees_of_freedom, 12 - 4) << c.what;
    EXPECT_NEAR(fit.parameters[kLogAlpha].value, 1 / c.curve.alpha, 1e-6 / c.curve.alpha) << c.what;
    for (std::size_t j = 0; j < 4; ++j)
      EXPECT_EQ(fit.correlations[c.at_bound][j].has_value(), false) << c.what;
  }
}

TEST(FitCurves, HeldValuesStayAsGiven) {
  const SoilClass& loam = ClassNamed("loam");
  FitSettings settings;
  settings.held[kResidualContent] = 0.078;
  settings.held[kLogAlpha] = loam.hb();       // the bubbling pressure head, in cm
  settings.held[kLog10Conductivity] = 2.9e-4; // Ks, with no conductivity points
  CurveFit fit = FitCurves(ExactPoints(loam.curve()), settings);
  ASSERT_EQ(fit.problem, FitProblem::kNone);
  for (std::size_t j : {kResidualContent, kLogAlpha, kLog10Conductivity}) {
    const FittedParameter& p = fit.parameters[j];
    EXPECT_TRUE(p.present && p.held && !p.at_bound && !p.standard_error && !p.interval) << j;
    EXPECT_EQ(p.value, *settings.held[j]) << j;
  }
  EXPECT_FALSE(fit.conductivity_weight);
  EXPECT_EQ(fit.free_parameters, 2);
  EXPECT_EQ(fit.degrees_of_freedom, 10);
  EXPECT_NEAR(fit.parameters[kSaturatedContent].value, 0.43, 1e-9);
  EXPECT_NEAR(fit.parameters[kShapeN].value, 1.56, 1e-9);
}

TEST(FitCurves, SamplesThatCannotBeFitted) {
  const VanGenuchten loam = ClassNamed("loam").curve();
  std::vector<CurvePoint> only_k = {{10, {}, -3.0}, {100, {}, -4.0}, {1000, {}, -6.0}};
  std::vector<CurvePoint> four = {{0, 0.43, {}}, {10, 0.42, {}}, {100, 0.3, {}}, {1000, 0.15, {}}};
  std::vector<CurvePoint> three_heads;
  for (double head : {10.0, 10.0, 100.0, 100.0, 1000.0, 1000.0})
    three_heads.push_back({head, WaterContent(loam, head), {}});
  std::vector<CurvePoint> three_heads_many; // rows one a head
  for (int i = 0; i < 100; ++i)
    three_heads_many.push_back(three_heads[static_cast<std::size_t>(i % 6)]);
  std::vector<CurvePoint> flat;
  for (double head : kLabHeads)
    flat.push_back({head, 0.3, {}});
  // A silt whose conductivities (cm/s) are best met by a curve flat at
  // every head: the bubbling pressure head and n at their upper limits,
  // every point at theta_s, theta_r up against it and nothing telling it.
  const std::vector<CurvePoint> flat_at_limits = {{0, 0.4626, -2.1374512304752069},
                                                  {10, 0.4549, -2.7835701691237489},
                                                  {70465.755380277667, 0.4381, -2.9389246763702084},
                                                  {33, 0.4198, -3.2984320149440727},
                                                  {60, 0.3829, -3.7214752999579819},
                                                  {100, 0.3571, -4.1017686154869031},
                                                  {200, 0.3008, {}},
                                                  {330, 0.2614, {}},
                                                  {1000, 0.1887, {}},
                                                  {3300, 0.1383, {}},
                                                  {6000, 0.1177, {}},
                                                  {15000, 0.0894, {}}};
  // log10 K = 300 fits; 10^(log10 Ks) is no double.
  std::vector<CurvePoint> huge_k = {
      {0, 0.43, 300.0}, {1e300, 0.05, -300.0}, {1e-300, 0.42, {}}, {33, 0.3, {}}, {1000, 0.1, {}}};
  FitSettings held_three;
  held_three.held[kResidualContent] = 0.078;
  held_three.held[kSaturatedContent] = 0.43;
  held_three.held[kShapeN] = 1.56;
  struct Case {
    const char* what;
    std::vector<CurvePoint> points;
    FitSettings settings;
    FitProblem problem;
  };
  const Case cases[] = {
      {"conductivities alone", only_k, {}, FitProblem::kNoWaterContent},
      {"four values for four free parameters", four, {}, FitProblem::kTooFewValues},
      {"three heads for four retention parameters", three_heads, {}, FitProblem::kTooFewHeads},
      {"three heads are enough for one", three_heads, held_three, FitProblem::kNone},
      {"three heads of 100 points", three_heads_many, {}, FitProblem::kTooFewHeads},
      {"three heads of 100 points are enough for one", three_heads_many, held_three,
       FitProblem::kNone},
      {"a flat curve: no shape", flat, {}, FitProblem::kNotIdentifiable},
      {"flat with its shape at its limits: theta_r = theta_s",
       flat_at_limits,
       {},
       FitProblem::kNotIdentifiable},
      {"Ks beyond any double", huge_k, {}, FitProblem::kNotFinite},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitCurves(c.points, c.settings).problem, c.problem) << c.what;
}

TEST(FitCurves, ConductivityWeight) {
  const SoilClass& loam = ClassNamed("loam");
  std::vector<CurvePoint> points = ExactPoints(loam.curve(), loam.ks());
  double theta_spread = 0;
  double k_spread = 0;
  double theta_mean = 0;
  double k_mean = 0;
  for (const CurvePoint& p : points) {
    theta_mean += *p.theta / 12;
    k_mean += *p.log10_conductivity / 12;
  }
  for (const CurvePoint& p : points) {
    theta_spread += (*p.theta - theta_mean) * (*p.theta - theta_mean);
    k_spread += (*p.log10_conductivity - k_mean) * (*p.log10_conductivity - k_mean);
  }
  CurveFit fit = FitCurves(points, {});
  ASSERT_EQ(fit.problem, FitProblem::kNone);
  EXPECT_NEAR(*fit.conductivity_weight, theta_spread / k_spread, 1e-12 * theta_spread / k_spread);

  // One distinct conductivity: w = 1, and Ks fits it exactly.
  std::vector<CurvePoint> one_k = ExactPoints(loam.curve());
  one_k[0].log10_conductivity = std::log10(loam.ks());
  fit = FitCurves(one_k, {});
  EXPECT_EQ(fit.conductivity_weight, 1.0);
  EXPECT_NEAR(fit.parameters[kLog10Conductivity].value, loam.ks(), 1e-9 * loam.ks());

  FitSettings settings;
  settings.conductivity_weight = 0.25;
  EXPECT_EQ(FitCurves(points, settings).conductivity_weight, 0.25);
}

// Water contents all the same (whose spread about their mean, in floating
// point, is not quite 0): w = 1, so that the conductivities still count,
// and no R².
TEST(FitCurves, EqualWaterContents) {
  const SoilClass& loam = ClassNamed("loam");
  std::vector<CurvePoint> points = ExactPoints(loam.curve(), loam.ks());
  for (CurvePoint& point : points)
    point.theta = 0.1;
  FitSettings settings;
  settings.held[kResidualContent] = 0.05;
  settings.held[kLogAlpha] = 1.0 / loam.curve().alpha;
  settings.held[kShapeN] = loam.curve().n;
  CurveFit fit = FitCurves(points, settings);
  ASSERT_EQ(fit.problem, FitProblem::kNone);
  EXPECT_EQ(fit.conductivity_weight, 1.0);
  EXPECT_FALSE(fit.r2);
  EXPECT_NEAR(fit.parameters[kLog10Conductivity].value, loam.ks(), 1e-9 * loam.ks());
}

// From exact points every number exists: standard errors of 0, intervals
// of no width, and correlations from (JᵀJ)⁻¹ alone, symmetric, with a
// unit diagonal.
TEST(FitCurves, ExactPointsGiveNumbersNotNaN) {
  const SoilClass& silt = ClassNamed("silt");
  CurveFit fit = FitCurves(ExactPoints(silt.curve(), silt.ks()), {});
  ASSERT_EQ(fit.problem, FitProblem::kNone);
  for (std::size_t a = 0; a < kCurveParameterCount; ++a) {
    ASSERT_TRUE(fit.parameters[a].standard_error);
    EXPECT_LT(*fit.parameters[a].standard_error, 1e-9);
    for (std::size_t b = 0; b < kCurveParameterCount; ++b) {
      ASSERT_TRUE(fit.correlations[a][b]) << a << " " << b;
      EXPECT_TRUE(std::isfinite(*fit.correlations[a][b]));
      EXPECT_EQ(*fit.correlations[a][b], *fit.correlations[b][a]);
    }
    EXPECT_NEAR(*fit.correlations[a][a], 1.0, 1e-12);
  }
  EXPECT_LT(fit.rmse, 1e-12);
  EXPECT_NEAR(*fit.r2, 1.0, 1e-12);
}

// An estimate of Ks beyond the practical cap of its profile's scale (below
// 1e-15 or above 100 cm/s) lies within its interval, by either method: the
// profile is searched from the estimate, closed at neither cap, and comes
// out near the Wald interval.
TEST(FitCurves, EstimatesBeyondTheCapsLieWithinTheirIntervals) {
  struct Case {
    const char* what;
    double ks; // cm/s
  };
  const Case cases[] = {{"Ks of 1e-186 cm/s", 1e-186}, {"Ks of 1e25 cm/s", 1e25}};
  const VanGenuchten curve{0.05, 0.43, 0.02, 1.5};
  for (const Case& c : cases) {
    NormalNoise noise(31);
    std::vector<CurvePoint> points;
    for (double head : kLabHeads)
      points.push_back({head, WaterContent(curve, head) + 0.005 * noise.Next(),
                        std::log10(Conductivity(curve, c.ks, head)) + 0.1 * noise.Next()});
    FitSettings wald;
    wald.intervals = IntervalMethod::kWald;
    CurveFit by_wald = FitCurves(points, wald);
    CurveFit by_profile = FitCurves(points, {});
    ASSERT_EQ(by_wald.problem, FitProblem::kNone) << c.what;
    ASSERT_EQ(by_profile.problem, FitProblem::kNone) << c.what;
    for (const CurveFit* fit : {&by_wald, &by_profile}) {
      const FittedParameter& p = fit->parameters[kLog10Conductivity];
      ASSERT_TRUE(p.interval) << c.what;
      EXPECT_LE((*p.interval)[0], p.value) << c.what;
      EXPECT_GE((*p.interval)[1], p.value) << c.what;
      EXPECT_FALSE(p.one_sided) << c.what;
    }
    const auto& profile = *by_profile.parameters[kLog10Conductivity].interval;
    const auto& by_t = *by_wald.parameters[kLog10Conductivity].interval;
    for (std::size_t end = 0; end < 2; ++end) {
      EXPECT_GT(profile[end], by_t[end] / 1.5) << c.what << ", end " << end;
      EXPECT_LT(profile[end], by_t[end] * 1.5) << c.what << ", end " << end;
    }
  }
}

// The bubbling pressure head is fitted within 1e-3 to 1e6 cm: a sample
// whose least lies beyond is held at the limit, at its bound (by Wald with
// no interval, and not counted as free), its profile interval closed there
// and one-sided, and at 1e6 cm its upper limit not identified.
TEST(FitCurves, BubblingPressureHeadsBeyondTheirRangeAreHeldAtItsLimits) {
  struct Case {
    const char* what;
    VanGenuchten curve;
    std::vector<double> heads;
    double limit;
  };
  const Case cases[] = {
      {"a bubbling pressure head of 1e7 cm",
       {0.05, 0.43, 1e-7, 2.0},
       {0, 1e5, 3e5, 1e6, 3e6, 1e7, 3e7, 1e8, 3e8, 1e9},
       1e6},
      {"a bubbling pressure head of 1e-4 cm",
       {0.05, 0.45, 1e4, 1.2},
       {kLabHeads.begin(), kLabHeads.end()},
       1e-3},
  };
  for (const Case& c : cases) {
    NormalNoise noise(31);
    std::vector<CurvePoint> points;
    for (double head : c.heads)
      points.push_back({head, WaterContent(c.curve, head) + 0.002 * noise.Next(), {}});
    FitSettings wald;
    wald.intervals = IntervalMethod::kWald;
    CurveFit by_wald = FitCurves(points, wald);
    ASSERT_EQ(by_wald.problem, FitProblem::kNone) << c.what;
    const FittedParameter& held = by_wald.parameters[kLogAlpha];
    EXPECT_TRUE(held.present && held.at_bound && !held.held) << c.what;
    EXPECT_EQ(held.value, c.limit) << c.what;
    EXPECT_FALSE(held.standard_error || held.interval) << c.what;
    int at_bound = 0; // theta_r may end at 0 too
    for (const FittedParameter& p : by_wald.parameters)
      at_bound += p.at_bound ? 1 : 0;
    EXPECT_EQ(by_wald.free_parameters + at_bound, 4) << c.what;

    CurveFit by_profile = FitCurves(points, {});
    ASSERT_EQ(by_profile.problem, FitProblem::kNone) << c.what;
    const FittedParameter& bounded = by_profile.parameters[kLogAlpha];
    EXPECT_TRUE(bounded.at_bound) << c.what;
    EXPECT_EQ(bounded.value, c.limit) << c.what;
    ASSERT_TRUE(bounded.interval) << c.what;
    EXPECT_TRUE(bounded.one_sided) << c.what;
    EXPECT_EQ((*bounded.interval)[c.limit > 1 ? 1 : 0], c.limit) << c.what;
    EXPECT_LT((*bounded.interval)[0], (*bounded.interval)[1]) << c.what;
    EXPECT_EQ(bounded.upper_limit_not_identified, c.limit > 1) << c.what;
    EXPECT_EQ(by_profile.free_parameters, 4) << c.what;
  }
}

// UNSODA 1163: theta_s reaches 1 within its interval only with the
// bubbling pressure head far below 1e-3 cm; with it held within its range,
// as every search holds it, theta_s = 1 is outside, and the interval ends
// near 0.84, while the interval of the head itself is closed at 1e-3 cm.
TEST(FitCurves, ProfilesKeepTheBubblingPressureHeadWithinItsRange) {
  CurveFit fit = FitCurves(testing::Unsoda1163(), {});
  ASSERT_EQ(fit.problem, FitProblem::kNone);
  const FittedParameter& theta_s = fit.parameters[kSaturatedContent];
  ASSERT_TRUE(theta_s.interval);
  EXPECT_FALSE(theta_s.one_sided);
  EXPECT_GT((*theta_s.interval)[1], 0.8);
  EXPECT_LT((*theta_s.interval)[1], 0.87);
  const FittedParameter& head = fit.parameters[kLogAlpha];
  ASSERT_TRUE(head.interval);
  EXPECT_EQ((*head.interval)[0], 1e-3);
  EXPECT_TRUE(head.one_sided);
  EXPECT_FALSE(head.at_bound);
}

TEST(CheckHeldValues, Limits) {
  struct Case {
    std::size_t parameter;
    double value;
    bool fine;
  };
  const Case cases[] = {
      {kResidualContent, 0.0, true},
      {kResidualContent, -1e-9, false},
      {kResidualContent, 1.0, false},
      {kSaturatedContent, 1.0, true},
      {kSaturatedContent, 0.0, false},
      {kSaturatedContent, 1.0000001, false},
      {kLogAlpha, 1e-3, true},
      {kLogAlpha, 0.0, false},
      {kShapeN, 1.0001, true},
      {kShapeN, 1.0, false},
      {kShapeN, 20.0, false},
      {kLog10Conductivity, 1e-12, true},
      {kLog10Conductivity, 0.0, false},
      {kLog10Conductivity, INFINITY, false},
      {kShapeN, NAN, false},
  };
  for (const Case& c : cases) {
    FitSettings settings;
    settings.held[c.parameter] = c.value;
    std::optional<HeldValueProblem> problem = CheckHeldValues(settings);
    EXPECT_EQ(!problem, c.fine) << c.parameter << " = " << c.value;
    if (problem) {
      EXPECT_EQ(problem->parameter, c.parameter);
    }
  }
  FitSettings both;
  both.held[kResidualContent] = 0.3;
  both.held[kSaturatedContent] = 0.3;
  EXPECT_TRUE(CheckHeldValues(both));
}

// 2,000 samples of each of three classes, sigma = 0.01 in theta at the lab
// heads: each 95% interval holds the true value in 92.5-97.5% of the
// samples where that value did not end at a limit.
// The edges of "poorly determined": an interval wider than 0.1 for the
// water contents (a clay's theta_r from 0 to 0.218 is); for the bubbling
// pressure head, n - 1 and Ks a lower end at or below 0 or an upper end
// above 10 times the lower end.
TEST(PoorlyDetermined, IntervalEdges) {
  struct Case {
    std::size_t parameter;
    std::optional<std::array<double, 2>> interval;
    bool poorly;
  };
  const Case cases[] = {
      {kResidualContent, std::array{0.0, 0.1}, false},
      {kResidualContent, std::array{0.0, 0.1001}, true},
      {kResidualContent, std::array{0.0, 0.218}, true},
      {kSaturatedContent, std::array{0.25, 0.35}, false},
      {kSaturatedContent, std::array{0.25, 0.3501}, true},
      {kLogAlpha, std::array{2.0, 20.0}, false},
      {kLogAlpha, std::array{2.0, 20.001}, true},
      {kLogAlpha, std::array{0.0, 1.0}, true},
      {kLogAlpha, std::array{-1.98e26, 1.98e26}, true},
      {kShapeN, std::array{1.1, 2.0}, false}, // n - 1 from 0.1 to 1
      {kShapeN, std::array{1.1, 2.01}, true},
      {kShapeN, std::array{1.0, 1.5}, true}, // n - 1 from 0
      {kShapeN, std::array{0.9, 1.5}, true},
      {kLog10Conductivity, std::array{1e-4, 1e-3}, false},
      {kLog10Conductivity, std::array{1e-4, 1.01e-3}, true},
      {kLogAlpha, std::nullopt, false}, // held, or at its bound
  };
  for (const Case& c : cases) {
    FittedParameter fitted;
    fitted.present = true;
    fitted.interval = c.interval;
    EXPECT_EQ(PoorlyDetermined(c.parameter, fitted), c.poorly)
        << c.parameter << " " << (c.interval ? (*c.interval)[0] : 0.0) << " to "
        << (c.interval ? (*c.interval)[1] : 0.0);
  }
}

// Over seeded samples of random classes, the fit's sum of squares is never
// above the best of a 200 × 200 grid over log10 alpha in [-4, 0] and
// log(n - 1) in [log 0.001, log 19], theta_r and theta_s solved exactly
// there, by more than a relative 1e-9 plus 1e-20. Four blocks of 50
// samples, so that they run side by side.
class NeverWorseThanADenseGrid : public ::testing::TestWithParam<int> {};

TEST_P(NeverWorseThanADenseGrid, OverSeededSamples) {
  NormalNoise noise(7000 + static_cast<std::uint64_t>(GetParam()));
  const CurveMask free = {true, true, true, true, false};
  const CurveValues none{};
  for (int s = 0; s < 50 / kSampleDivisor; ++s) {
    const SoilClass& soil = kCarselParrish[noise.Below(kCarselParrish.size())];
    std::vector<CurvePoint> points = NoisySample(soil, 0.01, noise);
    CurveFit fit = FitCurves(points, {});
    ASSERT_EQ(fit.problem, FitProblem::kNone) << soil.name << " sample " << s;
    CurveResiduals rows(points, 1.0);
    double grid = INFINITY;
    for (int i = 0; i < 200; ++i) {
      double log_alpha = std::numbers::ln10 * (-4.0 + 4.0 * i / 199);
      for (int j = 0; j < 200; ++j) {
        double n = 1 + std::exp(std::log(0.001) + (std::log(19.0) - std::log(0.001)) * j / 199);
        grid = std::min(grid, BestAtShape(rows, log_alpha, n, none, free).sum_of_squares);
      }
    }
    EXPECT_LE(fit.weighted_sum_of_squares, grid * (1 + 1e-9) + 1e-20)
        << soil.name << " sample " << s;
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, NeverWorseThanADenseGrid, ::testing::Range(0, 4));

} // namespace
} // namespace soil
