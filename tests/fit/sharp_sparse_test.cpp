// The fit on sharp and sparse samples, and on large samples of the same
// curves, never ends worse than a dense grid polished within the same
// limits (dense_grid.h), and never leaves a sample out for a limit of its
// solver. The samples: theta_r in [0, 0.2], theta_s in [0.3, 0.55], alpha
// in [0.001, 1] /cm and n in [1.05, 12] (both log-uniform); 5 to 9 heads
// from the lab heads and 5, 15, 50, 150, 500, 2000 and 10,000 cm; normal
// noise of 0.003, 0.01 or 0.02, water contents clipped to [0.001, 0.999].
// bench/sharp_sparse_check runs 20,000 of them.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "fit/curve_samples.h"
#include "fit/dense_grid.h"

namespace soil {
namespace {

using testing::NormalNoise;
using testing::SharpSparseSample;

#ifdef SOIL_SANITIZED
constexpr int kSamplesPerBlock = 10;
#else
constexpr int kSamplesPerBlock = 50;
#endif

// The fit of sample s of a block, against the dense grid.
void ExpectNoWorseThanTheGrid(const std::vector<CurvePoint>& points, int s) {
  testing::GridComparison c = testing::CompareWithTheGrid(points);
  ASSERT_FALSE(c.NoConvergence()) << "sample " << s;
  if (!c.compared) return; // not determined, or too few heads
  const auto& p = c.fit.parameters;
  EXPECT_FALSE(c.Worse()) << "sample " << s << " of " << points.size() << " points: sum "
                          << c.fit.weighted_sum_of_squares << ", the grid's " << c.grid
                          << ": theta_r " << p[0].value << " theta_s " << p[1].value << " hb "
                          << p[2].value << " n " << p[3].value;
}

class SharpSparseSamples : public ::testing::TestWithParam<int> {};

TEST_P(SharpSparseSamples, NeverWorseThanThePolishedGrid) {
  NormalNoise noise(91000 + static_cast<std::uint64_t>(GetParam()));
  for (int s = 0; s < kSamplesPerBlock; ++s)
    ExpectNoWorseThanTheGrid(SharpSparseSample(noise), s);
}

// Samples of blocks beyond the suite's (bench/sharp_sparse_check draws
// them all), each of a kind the fit once ended worse than the grid on:
// steps with a head partway down them (n at 20, the bubbling pressure
// head within a twentieth of a decade of a head), which neither the
// grid's steps nor shapes a tenth of a decade beside each head come near.
TEST(SharpSparseSamples, StepsWithAHeadPartwayDown) {
  struct Case {
    std::uint64_t seed;
    int sample;
  };
  const Case cases[] = {{91076, 33}, {91095, 46}, {91173, 3}, {92061, 1}, {92171, 7}};
  for (const Case& c : cases) {
    NormalNoise noise(c.seed);
    std::vector<CurvePoint> points;
    for (int s = 0; s <= c.sample; ++s)
      points = SharpSparseSample(noise);
    SCOPED_TRACE(c.seed);
    ExpectNoWorseThanTheGrid(points, c.sample);
  }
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
// the finishing search's least gain of 1e-15); a valley so flat that the
// screening ends lowest at its far end, still creeping elsewhere (2: the
// starts close behind the best are searched on too).
INSTANTIATE_TEST_SUITE_P(Blocks, SharpSparseSamples, ::testing::Range(0, 40));

} // namespace
} // namespace soil
