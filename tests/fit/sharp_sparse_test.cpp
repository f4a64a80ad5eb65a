// The fit on sharp and sparse samples, and on large samples of the same
// curves, never ends worse than a dense grid polished within the same
// limits, and never leaves a sample out for a limit of its solver. The
// samples: theta_r in [0, 0.2], theta_s in [0.3, 0.55], alpha in [0.001, 1]
// /cm and n in [1.05, 12] (both log-uniform); 5 to 9 heads from the lab
// heads and 5, 15, 50, 150, 500, 2000 and 10,000 cm; normal noise of 0.003,
// 0.01 or 0.02, water contents clipped to [0.001, 0.999]. The grid: alpha
// in [1e-4, 10] /cm and n - 1 in [1e-3, 19], 160 log-spaced steps each,
// theta_r and theta_s solved exactly within 0 <= theta_r <= theta_s <= 1,
// its 4 best cells polished by the bounded solver.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "fit/curve_fit.h"
#include "fit/curve_residuals.h"
#include "fit/curve_samples.h"
#include "fit/curve_solver.h"
#include "fit/start_grid.h"

namespace soil {
namespace {

using testing::NormalNoise;
using testing::SharpSparseSample;

#ifdef SOIL_SANITIZED
constexpr int kSamplesPerBlock = 10;
#else
constexpr int kSamplesPerBlock = 50;
#endif
constexpr int kGridSteps = 160;

double DenseGrid(const CurveResiduals& rows) {
  const CurveMask free = {true, true, true, true, false};
  const CurveValues none{};
  std::vector<ShapeScore> cells;
  for (int i = 0; i < kGridSteps; ++i) {
    double log_alpha = std::log(1e-4) + (std::log(10.0) - std::log(1e-4)) * i / (kGridSteps - 1);
    for (int j = 0; j < kGridSteps; ++j) {
      double n =
          1 + std::exp(std::log(1e-3) + (std::log(19.0) - std::log(1e-3)) * j / (kGridSteps - 1));
      cells.push_back(BestAtShape(rows, log_alpha, n, none, free));
    }
  }
  std::partial_sort(
      cells.begin(), cells.begin() + 4, cells.end(),
      [](const ShapeScore& a, const ShapeScore& b) { return a.sum_of_squares < b.sum_of_squares; });
  double best = cells.front().sum_of_squares;
  for (int k = 0; k < 4; ++k) {
    SolvedCurve polished = SolveCurve(rows, cells[static_cast<std::size_t>(k)].values, free);
    if (polished.status != SolveStatus::kFailed) best = std::min(best, polished.sum_of_squares);
  }
  return best;
}

// The fit of sample s of a block, against the dense grid.
void ExpectNoWorseThanTheGrid(const std::vector<CurvePoint>& points, int s) {
  FitSettings wald;
  wald.intervals = IntervalMethod::kWald;
  CurveFit fit = FitCurves(points, wald);
  ASSERT_NE(fit.problem, FitProblem::kNoConvergence) << "sample " << s;
  if (fit.problem != FitProblem::kNone) return; // not determined, or too few heads
  CurveResiduals rows(points, 1.0);
  double grid = DenseGrid(rows);
  EXPECT_LE(fit.weighted_sum_of_squares, grid * (1 + 1e-6) + 1e-13)
      << "sample " << s << " of " << points.size() << " points: theta_r " << fit.parameters[0].value
      << " theta_s " << fit.parameters[1].value << " hb " << fit.parameters[2].value << " n "
      << fit.parameters[3].value;
}

class SharpSparseSamples : public ::testing::TestWithParam<int> {};

TEST_P(SharpSparseSamples, NeverWorseThanThePolishedGrid) {
  NormalNoise noise(91000 + static_cast<std::uint64_t>(GetParam()));
  for (int s = 0; s < kSamplesPerBlock; ++s)
    ExpectNoWorseThanTheGrid(SharpSparseSample(noise), s);
}

// Large samples of the same curves and noise: 65 to 464 points at heads
// log-uniform over a span from 1-100 cm to 1,000-300,000 cm, on even
// blocks each head its own (more heads than the grid puts steps at), on odd
// blocks rounded to 100 cm (many points a head).
std::vector<CurvePoint> LargeSample(NormalNoise& noise, bool replicated) {
  using testing::Uniform;
  VanGenuchten curve{Uniform(noise, 0, 0.2), Uniform(noise, 0.3, 0.55),
                     std::exp(Uniform(noise, std::log(0.001), std::log(1.0))),
                     std::exp(Uniform(noise, std::log(1.05), std::log(12.0)))};
  const double sigmas[] = {0.003, 0.01, 0.02};
  double sigma = sigmas[noise.Below(3)];
  std::size_t count = 65 + noise.Below(400);
  double wettest = Uniform(noise, 0, 2);
  double driest = Uniform(noise, 3, 5.5);
  std::vector<CurvePoint> points;
  for (std::size_t i = 0; i < count; ++i) {
    double head = std::pow(10.0, Uniform(noise, wettest, driest));
    if (replicated) head = 100 * std::round(head / 100);
    double theta = std::clamp(WaterContent(curve, head) + sigma * noise.Next(), 0.001, 0.999);
    points.push_back({head, theta, {}});
  }
  return points;
}

class LargeSamples : public ::testing::TestWithParam<int> {};

TEST_P(LargeSamples, NeverWorseThanThePolishedGrid) {
  NormalNoise noise(5150 + static_cast<std::uint64_t>(GetParam()));
  for (int s = 0; s < kSamplesPerBlock / 5; ++s)
    ExpectNoWorseThanTheGrid(LargeSample(noise, GetParam() % 2 == 1), s);
}

INSTANTIATE_TEST_SUITE_P(Blocks, LargeSamples, ::testing::Range(0, 6));

// 2,000 samples in 40 blocks. Among them: a least along a curved valley
// from n held at 20 (blocks 32 and 34: the hold is let go only when the gain
// with the other values fitted again is weighed); smooth curves whose basin
// no minimum of the coarse grid lies in (16, 19, 25 and 38: the column
// starts); a step with a head on its shoulder (24: alpha beside each head
// in the sharpest column); a search that creeps along a flat valley (26:
// the finishing search's least gain of 1e-15).
INSTANTIATE_TEST_SUITE_P(Blocks, SharpSparseSamples, ::testing::Range(0, 40));

} // namespace
} // namespace soil
