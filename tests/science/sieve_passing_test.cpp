// The percent passing #200 by log-linear interpolation, against hand
// computations: silt + clay + sand ln(0.075/0.05) / ln(2/0.05), the share
// ln 1.5 / ln 40 = 0.109917 of the sand; within the very fine sand ln 1.5 /
// ln 2 = 0.584963 of it.
#include "science/sieve_passing.h"

#include <cmath>

#include <gtest/gtest.h>

namespace soil {
namespace {

TEST(PassingSieve200, LogLinearBetweenSiltAndSand) {
  struct Case {
    double sand, silt, clay, expected;
  };
  const Case cases[] = {
      {82, 12, 6, 27.0},  // 18 + 82 x 0.109917 = 27.013
      {40, 40, 20, 64.4}, // 60 + 40 x 0.109917 = 64.397
      {10, 60, 30, 91.1}, // 90 + 10 x 0.109917 = 91.099
      {100, 0, 0, 11.0},  // 100 x 0.109917 = 10.99
      {0, 70, 30, 100.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PassingSieve200(c.sand, c.silt, c.clay), c.expected, 0.05)
        << c.sand << "/" << c.silt << "/" << c.clay;
  EXPECT_NEAR(PassingSieve200(82, 12, 6), 18 + 82 * std::log(1.5) / std::log(40.0), 1e-12);
}

// For every texture, at least the silt and clay and at most all of it.
TEST(PassingSieve200, BetweenTheFinesAndTheWhole) {
  for (int sand = 0; sand <= 100; ++sand)
    for (int silt = 0; sand + silt <= 100; ++silt) {
      const int clay = 100 - sand - silt;
      const double passing = PassingSieve200(sand, silt, clay);
      EXPECT_GE(passing, silt + clay) << sand << "/" << silt;
      EXPECT_LE(passing, 100.0) << sand << "/" << silt;
    }
}

TEST(PassingSieve200, WithinTheVeryFineSand) {
  // 18 + 20 x 0.584963 = 29.699
  EXPECT_NEAR(PassingSieve200OfVeryFineSand(12, 6, 20), 29.6993, 1e-4);
  EXPECT_EQ(PassingSieve200OfVeryFineSand(12, 6, 0), 18);
}

} // namespace
} // namespace soil
