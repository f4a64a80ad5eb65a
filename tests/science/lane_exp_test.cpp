// The rational e^x of the vector code against the C library's, across
// its whole range: within 2 units in the last place, exact at 0, held at
// its ends.
#include "science/lane_exp.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "science/portable_lanes.h"
#include "support/ulps_apart.h"

namespace soil {
namespace {

using test::UlpsApart;

double LaneExp(double x) {
  return Exp(PortableLanes::Broadcast(x)).lane[0];
}

TEST(LaneExp, WithinTwoUnitsInTheLastPlace) {
  std::mt19937_64 random(2718);
  std::uniform_real_distribution<double> wide(-708.0, 709.0);
  std::uniform_real_distribution<double> near_zero(-1.0, 1.0);
  std::uint64_t worst = 0;
  for (int i = 0; i < 200000; ++i) {
    const double x = i % 2 == 0 ? wide(random) : near_zero(random) * std::pow(2.0, -(i % 60));
    const std::uint64_t apart = UlpsApart(LaneExp(x), std::exp(x));
    worst = std::max(worst, apart);
    ASSERT_LE(apart, 2U) << x;
  }
  // Steps of a tenth across the range, the ends of the reduction's
  // intervals among them.
  for (double x = -708.0; x <= 709.0; x += 0.1)
    ASSERT_LE(UlpsApart(LaneExp(x), std::exp(x)), 2U) << x;
  EXPECT_GE(worst, 1U); // it is a polynomial, not the library's exp
}

TEST(LaneExp, ExactAtZeroAndHeldAtItsEnds) {
  EXPECT_EQ(LaneExp(0.0), 1.0);
  EXPECT_EQ(LaneExp(-0.0), 1.0);
  EXPECT_EQ(LaneExp(-1e300), LaneExp(-708.0));
  EXPECT_EQ(LaneExp(1e300), LaneExp(709.0));
  EXPECT_EQ(LaneExp(-INFINITY), LaneExp(-708.0));
  EXPECT_EQ(LaneExp(INFINITY), LaneExp(709.0));
  EXPECT_TRUE(std::isfinite(LaneExp(709.0)));
  EXPECT_TRUE(std::isnormal(LaneExp(-708.0)));
  // Each lane on its own.
  const PortableLanes each = Exp(PortableLanes{{0.0, 1.0, -1.0, 700.0}});
  EXPECT_EQ(each.lane[0], 1.0);
  EXPECT_EQ(each.lane[1], LaneExp(1.0));
  EXPECT_EQ(each.lane[2], LaneExp(-1.0));
  EXPECT_EQ(each.lane[3], LaneExp(700.0));
}

} // namespace
} // namespace soil
