// The distance between two retention curves over the standard heads.
#include "science/retention_difference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace soil {
namespace {

TEST(RetentionDifference, IsTheRootMeanSquareOverTheTwelveHeads) {
  ASSERT_EQ(kStandardHeads.size(), 12U);
  EXPECT_EQ(kStandardHeads.front(), 0.0);
  EXPECT_EQ(kStandardHeads.back(), 15000.0);
  VanGenuchten loam{0.078, 0.43, 0.036, 1.56};
  EXPECT_EQ(RetentionDifference(StandardWaterContents(loam), StandardWaterContents(loam)), 0.0);
  // The whole curve raised by 0.05 stands 0.05 away at every head.
  VanGenuchten raised{0.128, 0.48, 0.036, 1.56};
  EXPECT_NEAR(RetentionDifference(StandardWaterContents(loam), StandardWaterContents(raised)), 0.05,
              1e-15);
  // Apart only at saturation (h = 0), by 0.12: sqrt(0.12^2 / 12).
  std::array<double, 12> a{};
  std::array<double, 12> b{};
  b[0] = 0.12;
  EXPECT_NEAR(RetentionDifference(a, b), 0.12 / std::sqrt(12.0), 1e-15);
}

} // namespace
} // namespace soil
