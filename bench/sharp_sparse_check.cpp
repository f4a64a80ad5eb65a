// The guarantee of the fit on sharp and sparse samples, wider than the
// test suite holds it: 10,000 samples (blocks 0 to 199 of 50 samples, block
// b drawn from seed 91000 + b, the suite's first 40 blocks among them) and
// another 10,000 from seeds 92000 + b, each fitted and compared with the
// dense polished grid (tests/fit/dense_grid.h), on every core. Prints each
// sample that ends worse than the grid or does not converge, then one line
// for each seed set:
//   seeds FIRST: SAMPLES samples, COMPARED compared, WORSE worse, FAILED not converged
// and exits 1 when any sample was worse or did not converge. A check that
// CI runs (.ci/run), not a test of the suite: it takes a few seconds on
// all cores of a Release build.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "fit/curve_samples.h"
#include "fit/dense_grid.h"

namespace soil::bench {
namespace {

constexpr int kBlocks = 200;
constexpr int kSamplesPerBlock = 50;
constexpr std::uint64_t kSeedSets[] = {91000, 92000};

struct Counts {
  std::atomic<int> compared{0};
  std::atomic<int> worse{0};
  std::atomic<int> failed{0};
};

void CheckBlock(std::uint64_t first_seed, int block, Counts& counts, std::mutex& output) {
  testing::NormalNoise noise(first_seed + static_cast<std::uint64_t>(block));
  for (int s = 0; s < kSamplesPerBlock; ++s) {
    std::vector<CurvePoint> points = testing::SharpSparseSample(noise);
    testing::GridComparison c = testing::CompareWithTheGrid(points);
    if (c.compared) ++counts.compared;
    if (!c.Worse() && !c.NoConvergence()) continue;
    ++(c.Worse() ? counts.worse : counts.failed);
    std::lock_guard lock(output);
    if (c.NoConvergence()) {
      std::printf("seed %llu sample %d: not converged\n",
                  static_cast<unsigned long long>(first_seed) + block, s);
      continue;
    }
    const auto& p = c.fit.parameters;
    std::printf("seed %llu sample %d of %zu points: sum %.9g, the grid's %.9g (%.3g%% above): "
                "theta_r %g theta_s %g hb %g n %g\n",
                static_cast<unsigned long long>(first_seed) + block, s, points.size(),
                c.fit.weighted_sum_of_squares, c.grid,
                100 * (c.fit.weighted_sum_of_squares / c.grid - 1), p[kResidualContent].value,
                p[kSaturatedContent].value, p[kLogAlpha].value, p[kShapeN].value);
  }
}

} // namespace
} // namespace soil::bench

int main() {
  using namespace soil::bench;
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::mutex output;
  bool all_held = true;
  for (std::uint64_t first_seed : kSeedSets) {
    Counts counts;
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
      workers.emplace_back([&] {
        for (int block = next++; block < kBlocks; block = next++)
          CheckBlock(first_seed, block, counts, output);
      });
    for (std::thread& worker : workers)
      worker.join();
    std::printf("seeds %llu: %d samples, %d compared, %d worse, %d not converged\n",
                static_cast<unsigned long long>(first_seed), kBlocks * kSamplesPerBlock,
                counts.compared.load(), counts.worse.load(), counts.failed.load());
    all_held = all_held && counts.worse == 0 && counts.failed == 0;
  }
  return all_held ? 0 : 1;
}
