// The time to fit one sample: seeded samples of 12 water contents at the
// lab heads (sigma = 0.01), of classes drawn at random, fitted one after
// another on one core; with the water contents alone and with
// conductivities at the first 6 heads too; 10,000 with Wald intervals,
// 1,200 with profile intervals (the default). Prints, for each, the mean
// and the 99th percentile time per sample in microseconds:
//   retention MEAN P99
//   conductivity MEAN P99
//   retention-profile MEAN P99
//   conductivity-profile MEAN P99
// Not a test: the times depend on the machine and its load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "fit/curve_fit.h"
#include "fit/curve_samples.h"

namespace soil::bench {
namespace {

void Measure(const char* label, std::size_t conductivities, IntervalMethod intervals, int count) {
  FitSettings settings;
  settings.intervals = intervals;
  testing::NormalNoise noise(14);
  std::vector<std::vector<CurvePoint>> samples;
  samples.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const testing::SoilClass& soil =
        testing::kCarselParrish[noise.Below(testing::kCarselParrish.size())];
    samples.push_back(testing::NoisySample(soil, 0.01, noise, conductivities));
  }
  // Warm the caches and the allocator first.
  for (int i = 0; i < 100; ++i)
    FitCurves(samples[static_cast<std::size_t>(i)], settings);
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(count));
  int failed = 0;
  for (const std::vector<CurvePoint>& sample : samples) {
    auto start = std::chrono::steady_clock::now();
    CurveFit fit = FitCurves(sample, settings);
    auto end = std::chrono::steady_clock::now();
    if (fit.problem != FitProblem::kNone) ++failed;
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  double sum = 0;
  for (double t : micros)
    sum += t;
  std::sort(micros.begin(), micros.end());
  std::printf("%s %.1f %.1f\n", label, sum / count,
              micros[static_cast<std::size_t>(count) * 99 / 100]);
  if (failed > 0) std::fprintf(stderr, "fit_bench: %d samples of %s not fitted\n", failed, label);
}

} // namespace
} // namespace soil::bench

int main() {
  using soil::IntervalMethod;
  soil::bench::Measure("retention", 0, IntervalMethod::kWald, 10000);
  soil::bench::Measure("conductivity", 6, IntervalMethod::kWald, 10000);
  soil::bench::Measure("retention-profile", 0, IntervalMethod::kProfile, 1200);
  soil::bench::Measure("conductivity-profile", 6, IntervalMethod::kProfile, 1200);
}
