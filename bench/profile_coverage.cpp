// How often the fit's 95% profile intervals hold the truth: for each of the
// twelve Carsel and Parrish classes, 2,000 seeded samples of 12 water
// contents at the lab heads with normal noise of 0.01, once alone and once
// with conductivities at the first 6 heads, their log10 with normal noise
// of 0.05 and weighted by w = (0.01 / 0.05)², so that the weighted
// residuals share one variance, as the fit's single sigma assumes. A truth counts as covered
// when it lies in its interval, one closed at a limit included; a sample
// that cannot be fitted covers nothing. Prints a Markdown table of the
// shares, a cell marked * when a one-sided binomial test puts it below 93%
// or above 97.5% at 0.1% / 48 (Bonferroni over a table's 48 cells).
// Not a test: it takes minutes (bench/README, the README's table).
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <boost/math/distributions/binomial.hpp>

#include "fit/curve_fit.h"
#include "fit/curve_samples.h"

namespace soil::bench {
namespace {

constexpr double kLowest = 0.93;
constexpr double kHighest = 0.975;
constexpr double kLevel = 0.001 / 48;
constexpr double kLog10KNoise = 0.05;
constexpr double kWeight = (0.01 / kLog10KNoise) * (0.01 / kLog10KNoise);

bool OutOfBand(int covered, int samples) {
  boost::math::binomial low(samples, kLowest);
  boost::math::binomial high(samples, kHighest);
  double below = boost::math::cdf(low, covered);
  double above = covered == 0 ? 1.0 : boost::math::cdf(boost::math::complement(high, covered - 1));
  return below < kLevel || above < kLevel;
}

void Table(std::size_t conductivities, int samples) {
  std::printf("\n%s, %d samples a class\n\n",
              conductivities ? "with 6 conductivities" : "water contents alone", samples);
  std::printf("| class | theta_r | theta_s | hb | n |%s\n", conductivities ? " Ks |" : "");
  std::printf("|---|---|---|---|---|%s\n", conductivities ? "---|" : "");
  for (std::size_t c = 0; c < testing::kCarselParrish.size(); ++c) {
    const testing::SoilClass& soil = testing::kCarselParrish[c];
    const std::array<double, 5> truth{soil.theta_r, soil.theta_s, 1.0 / soil.alpha, soil.n,
                                      soil.ks()};
    const std::size_t parameters = conductivities ? 5 : 4;
    testing::NormalNoise noise(52000 + c);
    std::array<int, 5> covered{};
    FitSettings settings;
    if (conductivities) settings.conductivity_weight = kWeight;
    for (int s = 0; s < samples; ++s) {
      std::vector<CurvePoint> points = testing::NoisySample(soil, 0.01, noise, conductivities);
      for (CurvePoint& point : points)
        if (point.log10_conductivity) *point.log10_conductivity += kLog10KNoise * noise.Next();
      CurveFit fit = FitCurves(points, settings);
      if (fit.problem != FitProblem::kNone) continue;
      for (std::size_t j = 0; j < parameters; ++j) {
        const auto& interval = fit.parameters[j].interval;
        if (interval && (*interval)[0] <= truth[j] && truth[j] <= (*interval)[1]) ++covered[j];
      }
    }
    std::printf("| %.*s |", static_cast<int>(soil.name.size()), soil.name.data());
    for (std::size_t j = 0; j < parameters; ++j)
      std::printf(" %.1f%%%s |", 100.0 * covered[j] / samples,
                  OutOfBand(covered[j], samples) ? " *" : "");
    std::printf("\n");
    std::fflush(stdout);
  }
}

} // namespace
} // namespace soil::bench

int main(int argc, char** argv) {
  int samples = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (samples <= 0) samples = 2000;
  soil::bench::Table(0, samples);
  soil::bench::Table(6, samples);
}
