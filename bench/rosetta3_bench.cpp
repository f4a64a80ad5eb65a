// The time per sample of the Rosetta 3 estimate (network outputs of the
// 1000 members, their statistics and the file's units), for each model,
// over 100,000 seeded samples (rosetta3_samples.h): one iteration is one
// sample.
#include <benchmark/benchmark.h>

#include <vector>

#include "rosetta3_samples.h"
#include "science/rosetta3.h"

namespace {

constexpr std::size_t kSamples = 100'000;

void Estimate(benchmark::State& state, soil::VectorCode code) {
  const int model = static_cast<int>(state.range(0));
  const std::vector<std::vector<double>> samples = bench::Rosetta3Samples(model, kSamples);
  benchmark::DoNotOptimize(
      soil::EstimateRosetta3(model, samples[0], code)); // the weights' first use
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(soil::EstimateRosetta3(model, samples[i], code));
    i = (i + 1) % kSamples;
  }
}

// With the fastest code this processor runs, and with the portable code
// that a processor without AVX2 runs.
void BM_Rosetta3Estimate(benchmark::State& state) {
  Estimate(state, soil::BestVectorCode());
}
void BM_Rosetta3EstimatePortable(benchmark::State& state) {
  Estimate(state, soil::VectorCode::kPortable);
}

} // namespace

BENCHMARK(BM_Rosetta3Estimate)
    ->DenseRange(2, 5)
    ->Iterations(kSamples)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rosetta3EstimatePortable)
    ->DenseRange(2, 5)
    ->Iterations(kSamples)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
