// Each point of a profile is as low as a dense grid over the shape values
// left free, the other values solved exactly at each shape and its 4 best
// cells polished by the curve's solver: its sum of squares at most the
// grid's × (1 + 1e-6) + 1e-13. On fine-textured classes, where a search
// from the last point alone falls into a worse basin (here in the n profile
// and far out in the theta_r profile), at points stepping out from the fit
// to both sides, as the search for an interval's ends does. And each end
// of an interval lies on its threshold: the dense grid finds no sum below
// it just beyond.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fit/curve_fit.h"
#include "fit/curve_residuals.h"
#include "fit/curve_samples.h"
#include "fit/curve_solver.h"
#include "fit/profile_interval.h"
#include "fit/profile_point.h"
#include "fit/start_grid.h"

namespace soil {
namespace {

using testing::ClassNamed;
using testing::NoisySample;
using testing::NormalNoise;
using testing::SharpSparseSample;

#ifdef SOIL_SANITIZED
constexpr int kDenseSteps = 40;
#else
constexpr int kDenseSteps = 120;
#endif
constexpr std::size_t kPolished = 4;
constexpr int kStepsOut = 8;

// The dense grid's least sum of squares with the values that `free` does not
// mark held at `held`, alpha from 1e-4 to 10 /cm unless given.
double DenseMinimum(const CurveResiduals& rows, const CurveValues& held, const CurveMask& free,
                    double lowest_log_alpha = std::log(1e-4),
                    double highest_log_alpha = std::log(10.0)) {
  std::vector<double> log_alphas{held[kLogAlpha]};
  std::vector<double> ns{held[kShapeN]};
  if (free[kLogAlpha]) log_alphas.clear();
  if (free[kShapeN]) ns.clear();
  for (int i = 0; i < kDenseSteps; ++i) {
    double share = static_cast<double>(i) / (kDenseSteps - 1);
    if (free[kLogAlpha])
      log_alphas.push_back(lowest_log_alpha + (highest_log_alpha - lowest_log_alpha) * share);
    if (free[kShapeN]) ns.push_back(1 + std::exp(std::log(1e-3) + std::log(19e3) * share));
  }
  std::vector<ShapeScore> cells;
  for (double log_alpha : log_alphas)
    for (double n : ns)
      cells.push_back(BestAtShape(rows, log_alpha, n, held, free));
  const std::size_t polished = std::min(kPolished, cells.size());
  std::partial_sort(
      cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(polished), cells.end(),
      [](const ShapeScore& a, const ShapeScore& b) { return a.sum_of_squares < b.sum_of_squares; });
  double best = cells.front().sum_of_squares;
  for (std::size_t k = 0; k < polished; ++k) {
    SolvedCurve solved = SolveFrom(rows, cells[k].values, free);
    if (solved.status != SolveStatus::kFailed) best = std::min(best, solved.sum_of_squares);
  }
  return best;
}

// Steps out from the fit of `points` to both sides of each estimated value,
// checking each profile point against the dense grid.
void ExpectAsLowAsADenseGrid(const std::vector<CurvePoint>& points, const CurveMask& estimated,
                             const std::string& what) {
  CurveResiduals rows(points, 0.04);
  SolvedCurve fit = SolveFromGrid(rows, CurveValues{}, estimated, 4);
  ASSERT_NE(fit.status, SolveStatus::kFailed) << what;
  ShapeCells cells(rows);
  for (std::size_t j = 0; j < kCurveParameterCount; ++j) {
    if (!estimated[j]) continue;
    CurveMask free = estimated;
    free[j] = false;
    const ParameterForm& form = kParameterForms[j];
    ProfilePoint profile(rows, cells, fit.values, free, j);
    for (double direction : {-1.0, 1.0}) {
      profile.Restart();
      for (int k = 1; k <= kStepsOut; ++k) {
        double u = form.profile(fit.values[j]) + direction * k * form.profile_step;
        double value = std::clamp(form.fit_of_profile(u), form.lower, form.upper);
        CurveValues held = fit.values;
        held[j] = value;
        double dense = DenseMinimum(rows, held, free);
        double at = profile.At(value);
        EXPECT_LE(at, dense * (1 + 1e-6) + 1e-13)
            << what << " parameter " << j << " at " << std::setprecision(12) << value << ": " << at
            << " against " << dense;
      }
    }
  }
}

struct Case {
  const char* soil;
  std::size_t conductivities;
  int sample; // which of the class's seeded samples
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.soil << ", " << c.conductivities << " conductivities, sample " << c.sample;
}

class ProfilePointTest : public ::testing::TestWithParam<Case> {};

TEST_P(ProfilePointTest, AsLowAsADenseGrid) {
  const Case& c = GetParam();
  NormalNoise noise(4400 + static_cast<std::uint64_t>(c.sample));
  std::vector<CurvePoint> points = NoisySample(ClassNamed(c.soil), 0.01, noise, c.conductivities);
  for (CurvePoint& point : points)
    if (point.log10_conductivity) *point.log10_conductivity += 0.05 * noise.Next();
  ExpectAsLowAsADenseGrid(points, {true, true, true, true, c.conductivities > 0},
                          std::string(c.soil) + " sample " + std::to_string(c.sample));
}

INSTANTIATE_TEST_SUITE_P(FineClasses, ProfilePointTest,
                         ::testing::Values(Case{"silty clay loam", 0, 0}, Case{"sandy clay", 0, 1},
                                           Case{"silty clay", 0, 2}, Case{"silty clay", 0, 3},
                                           Case{"clay", 0, 4}, Case{"clay", 0, 5},
                                           Case{"clay", 6, 6}, Case{"silty clay", 6, 7}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.soil;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name +
                                  (info.param.conductivities ? "_with_conductivities_" : "_") +
                                  std::to_string(info.param.sample);
                         });

// Sharp and sparse samples (SharpSparseSample), the one at each index of one
// seeded series: among them a sharp curve whose best step, at a head, lies
// in a dip narrower than the grid's cells.
class SharpProfilePointTest : public ::testing::TestWithParam<int> {};

TEST_P(SharpProfilePointTest, AsLowAsADenseGrid) {
  NormalNoise noise(90210);
  std::vector<CurvePoint> points;
  for (int s = 0; s <= GetParam(); ++s)
    points = SharpSparseSample(noise);
  ExpectAsLowAsADenseGrid(points, {true, true, true, true, false},
                          "sharp sample " + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Series, SharpProfilePointTest, ::testing::Values(109, 361, 459, 521));

// Large samples, whose rows are one a head and whose grid puts steps at a
// bounded share of the heads: 8 replicates at each lab head of a clay, 6
// with conductivities; and 100 points at heads of their own, log-uniform
// from 1 to 100,000 cm.
TEST(LargeSampleProfilePoint, AsLowAsADenseGrid) {
  NormalNoise noise(4480);
  const testing::SoilClass& clay = ClassNamed("clay");
  std::vector<CurvePoint> replicated;
  for (int r = 0; r < 8; ++r) {
    std::vector<CurvePoint> sample = NoisySample(clay, 0.01, noise, 6);
    for (CurvePoint& point : sample)
      if (point.log10_conductivity) *point.log10_conductivity += 0.05 * noise.Next();
    replicated.insert(replicated.end(), sample.begin(), sample.end());
  }
  ExpectAsLowAsADenseGrid(replicated, {true, true, true, true, true}, "replicated clay");
  std::vector<CurvePoint> spread;
  for (int i = 0; i < 100; ++i) {
    double head = std::pow(10.0, testing::Uniform(noise, 0, 5));
    spread.push_back({head, WaterContent(clay.curve(), head) + 0.01 * noise.Next(), {}});
  }
  ExpectAsLowAsADenseGrid(spread, {true, true, true, true, false}, "clay at 100 heads");
}

// Each end of each profile interval of the fit of `points` that is not
// closed at a limit lies on the threshold within the root search's
// tolerance: one part in 10^6 of the scale beyond it, the dense grid's
// least (alpha over the whole range of the bubbling pressure head) is not
// below the threshold.
void ExpectEndsOnTheThreshold(const std::vector<CurvePoint>& points, const std::string& what) {
  CurveFit fit = FitCurves(points, {});
  ASSERT_EQ(fit.problem, FitProblem::kNone) << what;
  CurveResiduals rows(points, fit.conductivity_weight.value_or(1.0));
  CurveValues best{};
  CurveMask estimated{};
  for (std::size_t j = 0; j < kCurveParameterCount; ++j) {
    const FittedParameter& p = fit.parameters[j];
    if (!p.present) continue;
    best[j] = kParameterForms[j].fit(p.value);
    estimated[j] = !p.held;
  }
  const double threshold = ProfileThreshold(fit.weighted_sum_of_squares, fit.degrees_of_freedom);
  for (std::size_t j = 0; j < kCurveParameterCount; ++j) {
    const ParameterForm& form = kParameterForms[j];
    const FittedParameter& p = fit.parameters[j];
    if (!estimated[j] || !p.interval) continue;
    CurveMask free = estimated;
    free[j] = false;
    for (std::size_t side = 0; side < 2; ++side) {
      double end = (*p.interval)[side];
      if (end == form.file_lower || end == form.file_upper) continue;
      double u = form.profile(form.fit(end));
      u += (side == 0 ? -1.0 : 1.0) * 1e-6 * (1 + std::abs(u));
      CurveValues held = best;
      held[j] = std::clamp(form.fit_of_profile(u), form.lower, form.upper);
      // hb from 1e-3 to 1e6 cm
      double dense = DenseMinimum(rows, held, free, std::log(1e-6), std::log(1e3));
      EXPECT_GE(dense, threshold * (1 - 1e-6))
          << what << " parameter " << j << (side == 0 ? " lower" : " upper") << " end "
          << std::setprecision(12) << end << ": the dense grid's " << dense << " below "
          << threshold;
    }
  }
}

// The UNSODA sample whose n interval ended at 3.68: the root search's
// bracket closed on a point whose search had ended in a higher dip, and
// the profile reaches the threshold only at n = 4.12.
TEST(IntervalEnds, OnTheThresholdForTheUnsodaSample) {
  ExpectEndsOnTheThreshold(testing::UnsodaSample(), "UNSODA sample");
  CurveFit fit = FitCurves(testing::UnsodaSample(), {});
  ASSERT_TRUE(fit.parameters[kShapeN].interval);
  EXPECT_NEAR((*fit.parameters[kShapeN].interval)[1], 4.125, 0.01);
}

// Sharp and sparse samples of the fit's suite (sharp_sparse_test.cpp: the
// sample at `index` of the block of seed 91000 + `block`) with an end that
// a point's search had found too soon, in another basin than the least.
struct SharpSample {
  int block;
  int index;
};

void PrintTo(const SharpSample& c, std::ostream* out) {
  *out << "block " << c.block << ", sample " << c.index;
}

class SharpIntervalEnds : public ::testing::TestWithParam<SharpSample> {};

TEST_P(SharpIntervalEnds, OnTheThreshold) {
  NormalNoise noise(91000 + static_cast<std::uint64_t>(GetParam().block));
  std::vector<CurvePoint> points;
  for (int s = 0; s <= GetParam().index; ++s)
    points = SharpSparseSample(noise);
  ExpectEndsOnTheThreshold(points, "block " + std::to_string(GetParam().block) + " sample " +
                                       std::to_string(GetParam().index));
}

INSTANTIATE_TEST_SUITE_P(Series, SharpIntervalEnds,
                         ::testing::Values(SharpSample{1, 33}, SharpSample{3, 11},
                                           SharpSample{4, 34}, SharpSample{5, 47},
                                           SharpSample{6, 1}, SharpSample{11, 1},
                                           SharpSample{13, 42}, SharpSample{14, 48},
                                           SharpSample{17, 6}, SharpSample{18, 34},
                                           SharpSample{20, 29}, SharpSample{28, 5},
                                           SharpSample{32, 6}, SharpSample{34, 34},
                                           SharpSample{35, 41}, SharpSample{37, 29}),
                         [](const ::testing::TestParamInfo<SharpSample>& info) {
                           return "block_" + std::to_string(info.param.block) + "_sample_" +
                                  std::to_string(info.param.index);
                         });

// A sample of the same series whose least sum lies at n = 19.991, level to
// 1e-12 with n = 20 at its limit: n is told by none of its points, and the
// fit says so rather than giving intervals of a curve it cannot pin down.
TEST(IntervalEnds, NoIntervalsWhereTheSharpCurvesShapeIsUntold) {
  NormalNoise noise(91000 + 14);
  std::vector<CurvePoint> points;
  for (int s = 0; s <= 43; ++s)
    points = SharpSparseSample(noise);
  CurveFit fit = FitCurves(points, {});
  EXPECT_EQ(fit.problem, FitProblem::kNotIdentifiable);
  ASSERT_TRUE(fit.undetermined);
  EXPECT_EQ(*fit.undetermined, kShapeN);
}

} // namespace
} // namespace soil
