// The specific heat of dry solids from their constituents, against hand
// computations from de Vries's figures (Moene and van Dam 2014, Table 2.2).
#include "science/solids_heat_capacity.h"

#include <gtest/gtest.h>

namespace soil {
namespace {

TEST(DrySpecificHeat, TheConstituentsWeightedByMass) {
  struct Case {
    double quartz, organic, expected;
  };
  const Case cases[] = {
      {1.0, 0.0, 800.0},  // pure quartz
      {0.0, 0.0, 900.0},  // all other minerals, counted as clay minerals
      {0.0, 1.0, 1900.0}, // all organic matter
      // 0.40 x 800 + 0.02 x 1900 + 0.58 x 900 = 320 + 38 + 522
      {0.40, 0.02, 880.0},
      // a quartz sand: 0.92 x 800 + 0.08 x 900 = 736 + 72
      {0.92, 0.0, 808.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DrySpecificHeat(c.quartz, c.organic), c.expected, 1e-9)
        << c.quartz << " " << c.organic;
}

// Organic matter holds more heat than any mineral: more of it, in the
// place of the other minerals or of quartz, never lowers the specific heat.
TEST(DrySpecificHeat, MoreOrganicMatterNeverLowersIt) {
  constexpr double kStep = 0.01;
  for (int q = 0; q <= 100; q += 5) {
    const double quartz = q / 100.0;
    for (int o = 0; q + o + 1 <= 100; ++o) {
      const double organic = o / 100.0;
      const double heat = DrySpecificHeat(quartz, organic);
      EXPECT_GT(DrySpecificHeat(quartz, organic + kStep), heat) << quartz << " " << organic;
      if (q > 0) {
        EXPECT_GT(DrySpecificHeat(quartz - kStep, organic + kStep), heat)
            << quartz << " " << organic;
      }
    }
  }
}

} // namespace
} // namespace soil
