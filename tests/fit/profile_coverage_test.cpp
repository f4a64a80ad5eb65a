// The coverage of the profile intervals over the twelve Carsel and Parrish
// classes: seeded samples at the twelve lab heads with normal noise of
// 0.01. A truth counts as covered when it lies in its interval, one closed
// at a limit included; a sample that cannot be fitted covers nothing. A
// coverage fails when a one-sided binomial test puts it below 93% or above
// 97.5%, each at 0.1% / 48 (Bonferroni over the 48 class and parameter
// cells).
//   - Below, class by class: with kSamples a class the test finds a
//     coverage of 85% or less (as Wald intervals give theta_r in the fine
//     classes).
//   - Above, over all classes at once for each parameter: a class's
//     kSamples cannot show it (even all of 160 covered is as likely as 1.7%
//     at 97.5%), but the twelve classes together find a coverage of about
//     99% or more (intervals too wide, or closed at a limit they do not
//     reach). A coverage of 97.5% in every class is one of 97.5% overall,
//     so the same test holds for their sum. bench/profile_coverage.cpp
//     measures each cell on 2,000.
#include <array>
#include <cmath>

#include <boost/math/distributions/binomial.hpp>
#include <gtest/gtest.h>

#include "fit/curve_fit.h"
#include "fit/curve_samples.h"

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
constexpr std::size_t kParameters = 4;

// How many of class c's samples cover each parameter's truth.
std::array<int, kParameters> CoveredIn(std::size_t c) {
  const testing::SoilClass& soil = kCarselParrish[c];
  const std::array<double, kParameters> truth{soil.theta_r, soil.theta_s, soil.hb(), soil.n};
  NormalNoise noise(31000 + c);
  std::array<int, kParameters> covered{};
  for (int s = 0; s < kSamples; ++s) {
    CurveFit fit = FitCurves(NoisySample(soil, 0.01, noise), {});
    if (fit.problem != FitProblem::kNone) continue;
    for (std::size_t j = 0; j < truth.size(); ++j) {
      const auto& interval = fit.parameters[j].interval;
      EXPECT_TRUE(interval) << soil.name << " sample " << s << " parameter " << j;
      if (interval && (*interval)[0] <= truth[j] && truth[j] <= (*interval)[1]) ++covered[j];
    }
  }
  return covered;
}

// P(X <= covered) of `samples` draws covering kLowest each.
double BelowChance(int covered, int samples) {
  return boost::math::cdf(boost::math::binomial(samples, kLowest), covered);
}

// P(X >= covered) of `samples` draws covering kHighest each.
double AboveChance(int covered, int samples) {
  if (covered == 0) return 1.0;
  return boost::math::cdf(
      boost::math::complement(boost::math::binomial(samples, kHighest), covered - 1));
}

class ProfileCoverage : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ProfileCoverage, NotBelowTheBandForEachParameter) {
  std::array<int, kParameters> covered = CoveredIn(GetParam());
  for (std::size_t j = 0; j < kParameters; ++j)
    EXPECT_GE(BelowChance(covered[j], kSamples), kLevel)
        << kCarselParrish[GetParam()].name << " parameter " << j << ": " << covered[j] << " of "
        << kSamples;
}

INSTANTIATE_TEST_SUITE_P(Classes, ProfileCoverage, ::testing::Range<std::size_t>(0, 12));

TEST(ProfileCoverageOfAllClasses, NotAboveTheBandForEachParameter) {
  std::array<int, kParameters> covered{};
  for (std::size_t c = 0; c < kCarselParrish.size(); ++c) {
    std::array<int, kParameters> in_class = CoveredIn(c);
    for (std::size_t j = 0; j < kParameters; ++j)
      covered[j] += in_class[j];
  }
  const int samples = kSamples * static_cast<int>(kCarselParrish.size());
  for (std::size_t j = 0; j < kParameters; ++j)
    EXPECT_GE(AboveChance(covered[j], samples), kLevel)
        << "parameter " << j << ": " << covered[j] << " of " << samples;
}

} // namespace
} // namespace soil
