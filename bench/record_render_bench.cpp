// Rendering records: records per second over all 23 layouts, one material
// block per iteration, into one reused line buffer as the session does.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_values.h"
#include "schema/records.h"

namespace soil::bench {
namespace {

using Block = std::array<RecordValue, kRecordCount>;

// The values of a material variant as the replies leave them: the name, the
// classification, and each property rounded to single precision.
Block BlockOf(int k) {
  Block block;
  std::string name = NameReply(k);
  block[0] = NameText{name[0], name[1], name[2], name[3]};
  block[1] = std::int32_t{ClassificationOf(k)};
  for (std::size_t p = 0; p < 21; ++p)
    block[p + 2] = static_cast<float>(PropertyValue(k, static_cast<int>(p)));
  return block;
}

void RenderBlocks(benchmark::State& state, const std::vector<Block>& blocks) {
  std::string line;
  std::size_t next = 0;
  for (auto _ : state) {
    const Block& block = blocks[next];
    next = next + 1 == blocks.size() ? 0 : next + 1;
    for (int number = 1; number <= kRecordCount; ++number) {
      RenderRecordValue(line, FieldOfRecord(number), block[static_cast<std::size_t>(number - 1)]);
      benchmark::DoNotOptimize(line.data());
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRecordCount);
}

void BM_RenderAllLayouts(benchmark::State& state) {
  std::vector<Block> blocks;
  blocks.reserve(kVariants);
  for (int k = 0; k < kVariants; ++k)
    blocks.push_back(BlockOf(k));
  RenderBlocks(state, blocks);
}
BENCHMARK(BM_RenderAllLayouts);

// Values too wide for their fields: every property field fills with
// asterisks after the longest conversion a float can need.
void BM_RenderAllLayoutsOverflow(benchmark::State& state) {
  Block block = BlockOf(0);
  block[1] = std::int32_t{-2147483647 - 1};
  for (std::size_t r = 2; r < block.size(); ++r)
    block[r] = -3.4e38F;
  RenderBlocks(state, {block});
}
BENCHMARK(BM_RenderAllLayoutsOverflow);

} // namespace
} // namespace soil::bench

BENCHMARK_MAIN();
