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
// Then the time to fit one large sample of a loam (sigma = 0.01 in theta,
// 0.05 in log10 K), of 10,000 and of 100,000 points, at the 12 lab heads in
// turn or each at a head of its own (log-uniform from 0.3 to 160,000 cm, 0
// cm at every 12th), with water contents alone or a conductivity at every
// point too, by each method: the median time in seconds of at least 3 fits,
// and of as many as take half a second,
//   large HEADS KINDS POINTS METHOD SECONDS
// HEADS lab or random, KINDS theta or theta-k, METHOD wald or profile.
// Arguments name the rows to run (retention, conductivity,
// retention-profile, conductivity-profile, large); none runs them all.
// Not a test: the times depend on the machine and its load.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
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

// One large sample of a loam: `count` points at the lab heads in turn, or
// each at a head of its own; with a conductivity at each point, or not.
std::vector<CurvePoint> LargeSample(std::size_t count, bool random_heads, bool conductivities) {
  const testing::SoilClass& loam = testing::ClassNamed("loam");
  testing::NormalNoise noise(2828);
  std::vector<CurvePoint> points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    double head = testing::kLabHeads[i % testing::kLabHeads.size()];
    if (random_heads && i % testing::kLabHeads.size() != 0)
      head = std::exp(testing::Uniform(noise, std::log(0.3), std::log(1.6e5)));
    CurvePoint point{head, WaterContent(loam.curve(), head) + 0.01 * noise.Next(), {}};
    if (conductivities)
      point.log10_conductivity =
          std::log10(Conductivity(loam.curve(), loam.ks(), head)) + 0.05 * noise.Next();
    points.push_back(point);
  }
  return points;
}

void MeasureLarge(bool random_heads, bool conductivities, std::size_t count,
                  IntervalMethod intervals) {
  constexpr std::size_t kLeastRepeats = 3;
  constexpr double kLeastSeconds = 0.5;
  std::vector<CurvePoint> points = LargeSample(count, random_heads, conductivities);
  FitSettings settings;
  settings.intervals = intervals;
  std::vector<double> seconds;
  double total = 0;
  bool fitted = true;
  while (seconds.size() < kLeastRepeats || total < kLeastSeconds) {
    auto start = std::chrono::steady_clock::now();
    CurveFit fit = FitCurves(points, settings);
    auto end = std::chrono::steady_clock::now();
    fitted = fitted && fit.problem == FitProblem::kNone;
    seconds.push_back(std::chrono::duration<double>(end - start).count());
    total += seconds.back();
  }
  std::sort(seconds.begin(), seconds.end());
  const char* heads = random_heads ? "random" : "lab";
  const char* kinds = conductivities ? "theta-k" : "theta";
  const char* method = intervals == IntervalMethod::kWald ? "wald" : "profile";
  std::printf("large %s %s %zu %s %.6g\n", heads, kinds, count, method,
              seconds[seconds.size() / 2]);
  if (!fitted)
    std::fprintf(stderr, "fit_bench: the large sample (%s heads, %s, %zu points) not fitted\n",
                 heads, kinds, count);
}

} // namespace
} // namespace soil::bench

int main(int argc, char** argv) {
  using soil::IntervalMethod;
  // The rows named on the command line (retention, conductivity,
  // retention-profile, conductivity-profile, large), or all of them.
  std::vector<std::string_view> rows(argv + 1, argv + argc);
  auto wanted = [&](std::string_view row) {
    return rows.empty() || std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  if (wanted("retention")) soil::bench::Measure("retention", 0, IntervalMethod::kWald, 10000);
  if (wanted("conductivity")) soil::bench::Measure("conductivity", 6, IntervalMethod::kWald, 10000);
  if (wanted("retention-profile"))
    soil::bench::Measure("retention-profile", 0, IntervalMethod::kProfile, 1200);
  if (wanted("conductivity-profile"))
    soil::bench::Measure("conductivity-profile", 6, IntervalMethod::kProfile, 1200);
  if (!wanted("large")) return 0;
  for (bool random_heads : {false, true})
    for (bool conductivities : {false, true})
      for (IntervalMethod intervals : {IntervalMethod::kWald, IntervalMethod::kProfile})
        for (std::size_t count : {10000, 100000})
          soil::bench::MeasureLarge(random_heads, conductivities, count, intervals);
}
