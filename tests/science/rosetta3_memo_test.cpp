// The memo of Rosetta 3 estimates: the same values as the networks, one
// evaluation per distinct input while it is remembered, and never more
// inputs remembered than its capacity.
#include "science/rosetta3_memo.h"

#include <gtest/gtest.h>

#include <vector>

namespace soil {
namespace {

std::vector<double> Loam(double bulk_density) {
  return {40, 40, 20, bulk_density};
}

TEST(Rosetta3Memo, GivesTheNetworksEstimateOncePerInput) {
  Rosetta3Memo memo;
  Rosetta3Estimate direct = EstimateRosetta3(3, Loam(1.4));
  for (int round = 0; round < 3; ++round) {
    const Rosetta3Estimate& remembered = memo.Estimate(3, Loam(1.4));
    for (std::size_t j = 0; j < 5; ++j)
      EXPECT_EQ(remembered.mean[j], direct.mean[j]) << j;
  }
  EXPECT_EQ(memo.evaluations(), 1U);
  // Another model of the same first inputs is another input.
  std::vector<double> texture = {40, 40, 20};
  EXPECT_EQ(memo.Estimate(2, texture).mean[0], EstimateRosetta3(2, texture).mean[0]);
  EXPECT_EQ(memo.evaluations(), 2U);
}

TEST(Rosetta3Memo, RemembersTheLastDistinctInputsOnly) {
  Rosetta3Memo memo(3);
  for (double density : {1.1, 1.2, 1.3, 1.4})
    memo.Estimate(3, Loam(density));
  EXPECT_EQ(memo.size(), 3U);
  EXPECT_EQ(memo.evaluations(), 4U);
  // 1.2 is used again, so 1.3 is now the least recent: 1.1 was dropped.
  memo.Estimate(3, Loam(1.2));
  EXPECT_EQ(memo.evaluations(), 4U);
  memo.Estimate(3, Loam(1.1));
  EXPECT_EQ(memo.evaluations(), 5U);
  memo.Estimate(3, Loam(1.2));
  memo.Estimate(3, Loam(1.4));
  EXPECT_EQ(memo.evaluations(), 5U);
  memo.Estimate(3, Loam(1.3));
  EXPECT_EQ(memo.evaluations(), 6U);
  EXPECT_EQ(memo.size(), 3U);
}

TEST(Rosetta3Memo, StaysWithinItsCapacity) {
  Rosetta3Memo memo;
  for (std::size_t i = 0; i <= Rosetta3Memo::kCapacity; ++i)
    memo.Estimate(2, std::vector<double>{50.0 + 0.01 * static_cast<double>(i), 30, 20});
  EXPECT_EQ(memo.size(), Rosetta3Memo::kCapacity);
  EXPECT_EQ(memo.evaluations(), Rosetta3Memo::kCapacity + 1);
}

} // namespace
} // namespace soil
