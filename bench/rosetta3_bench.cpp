// The time per sample of the Rosetta 3 estimate (network outputs of the
// 1000 members, their statistics and the file's units), for each model,
// over 100,000 seeded samples: one iteration is one sample.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "science/rosetta3.h"

namespace {

constexpr std::size_t kSamples = 100'000;

// Valid inputs of `model`: a texture in percent, a bulk density, and
// theta_1500 below theta_33.
std::vector<std::vector<double>> Samples(int model) {
  std::mt19937_64 random(20170401U + static_cast<unsigned>(model));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::vector<double>> samples(kSamples);
  for (std::vector<double>& s : samples) {
    const double sand = 100.0 * unit(random);
    const double silt = (100.0 - sand) * unit(random);
    s = {sand, silt, 100.0 - sand - silt};
    if (model >= 3) s.push_back(0.9 + 1.0 * unit(random));
    const double theta_33 = 0.1 + 0.35 * unit(random);
    if (model >= 4) s.push_back(theta_33);
    if (model >= 5) s.push_back(theta_33 * (0.2 + 0.7 * unit(random)));
  }
  return samples;
}

void BM_Rosetta3Estimate(benchmark::State& state) {
  const int model = static_cast<int>(state.range(0));
  const std::vector<std::vector<double>> samples = Samples(model);
  benchmark::DoNotOptimize(soil::EstimateRosetta3(model, samples[0])); // the weights' first use
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(soil::EstimateRosetta3(model, samples[i]));
    i = (i + 1) % kSamples;
  }
}

} // namespace

BENCHMARK(BM_Rosetta3Estimate)
    ->DenseRange(2, 5)
    ->Iterations(kSamples)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
