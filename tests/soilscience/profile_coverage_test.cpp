// The coverage of the profile intervals over the twelve Carsel and Parrish
// classes: seeded samples at the twelve lab heads with normal noise of
// 0.01. A truth counts as covered when it lies in its interval, one closed
// at a limit included; a sample that cannot be fitted covers nothing. A
// class and parameter fails when a one-sided binomial test puts its
// coverage below 93% or above 97.5%, each at 0.1% / 48 (Bonferroni over the
// 48 cells). With kSamples a class the test finds a coverage of 85% or less
// (as Wald intervals give theta_r in the fine classes); it cannot see too
// much coverage, which bench/profile_coverage.cpp measures on 2,000.
#include <array>
#include <cmath>

#include <boost/math/distributions/binomial.hpp>
#include <gtest/gtest.h>

#include "soilscience/curve_fit.h"
#include "soilscience/curve_samples.h"

namespace soil {
namespace {

using testing::kCarselParrish;
using testing::NoisySample;
using testing::NormalNoise;

#ifdef SOIL_SANITIZED
constexpr int kSamples = 40;
#else
constexpr int kSamples = 160;
#endif
constexpr double kLowest = 0.93;
constexpr double kHighest = 0.975;
constexpr double kLevel = 0.001 / 48;

class ProfileCoverage : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ProfileCoverage, WithinTheBandForEachParameter) {
  const testing::SoilClass& soil = kCarselParrish[GetParam()];
  const std::array<double, 4> truth{soil.theta_r, soil.theta_s, soil.hb(), soil.n};
  NormalNoise noise(31000 + GetParam());
  std::array<int, 4> covered{};
  for (int s = 0; s < kSamples; ++s) {
    CurveFit fit = FitCurves(NoisySample(soil, 0.01, noise), {});
    if (fit.problem != FitProblem::kNone) continue;
    for (std::size_t j = 0; j < truth.size(); ++j) {
      const auto& interval = fit.parameters[j].interval;
      ASSERT_TRUE(interval) << soil.name << " sample " << s << " parameter " << j;
      if ((*interval)[0] <= truth[j] && truth[j] <= (*interval)[1]) ++covered[j];
    }
  }
  boost::math::binomial low(kSamples, kLowest);
  boost::math::binomial high(kSamples, kHighest);
  for (std::size_t j = 0; j < truth.size(); ++j) {
    // P(X <= covered) under 93%, and P(X >= covered) under 97.5%.
    double below = boost::math::cdf(low, covered[j]);
    double above =
        covered[j] == 0 ? 1.0 : boost::math::cdf(boost::math::complement(high, covered[j] - 1));
    EXPECT_GE(below, kLevel) << soil.name << " parameter " << j << ": " << covered[j] << " of "
                             << kSamples;
    EXPECT_GE(above, kLevel) << soil.name << " parameter " << j << ": " << covered[j] << " of "
                             << kSamples;
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, ProfileCoverage, ::testing::Range<std::size_t>(0, 12));

} // namespace
} // namespace soil
