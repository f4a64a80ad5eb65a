// The vector code's ln x and e^x - 1 against the C library's: within 2
// and 4 units in the last place across their ranges, exact at 1 and 0.
#include "science/lane_log.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "science/lane_exp.h"
#include "science/portable_lanes.h"
#include "support/ulps_apart.h"

namespace soil {
namespace {

using test::UlpsApart;

double LaneLog(double x) {
  return Log(PortableLanes::Broadcast(x)).First();
}

double LaneExpMinusOne(double x) {
  return ExpMinusOne(ExpWithParts(PortableLanes::Broadcast(x))).First();
}

TEST(LaneLog, WithinTwoUnitsInTheLastPlace) {
  std::mt19937_64 random(1414);
  std::uniform_real_distribution<double> exponent(-1000.0, 1000.0);
  std::uniform_real_distribution<double> near_one(-1.0, 1.0);
  for (int i = 0; i < 200000; ++i) {
    const double x =
        i % 2 == 0 ? std::exp2(exponent(random)) : 1.0 + near_one(random) * std::exp2(-(i % 50));
    const double want = std::log(x);
    const double got = LaneLog(x);
    // Near 1 the log is small: within 2 units of its own size.
    ASSERT_LE(UlpsApart(got, want), 2U) << x;
  }
  EXPECT_EQ(LaneLog(1.0), 0.0);
  EXPECT_EQ(LaneLog(2.0), std::log(2.0));
  // Each lane on its own.
  const PortableLanes each = Log(PortableLanes{{1.0, 2.0, 0.5, 1e300}});
  EXPECT_EQ(each.lane[0], 0.0);
  EXPECT_EQ(each.lane[1], LaneLog(2.0));
  EXPECT_EQ(each.lane[2], LaneLog(0.5));
  EXPECT_EQ(each.lane[3], LaneLog(1e300));
}

TEST(LaneExp, MinusOneToItsLastDigitsNearZero) {
  std::mt19937_64 random(1717);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 200000; ++i) {
    // From -1/2 to 0.3, and tiny values of either sign.
    const double x =
        i % 2 == 0 ? -0.5 + 0.8 * unit(random) : (unit(random) - 0.5) * std::exp2(-(i % 60));
    ASSERT_LE(UlpsApart(LaneExpMinusOne(x), std::expm1(x)), 4U) << x;
  }
  EXPECT_EQ(LaneExpMinusOne(0.0), 0.0);
  // The value of the parts is Exp's, to the bit.
  for (double x : {-700.0, -3.0, -0.4, 0.0, 1e-9, 0.3, 5.0, 700.0})
    EXPECT_EQ(ExpWithParts(PortableLanes::Broadcast(x)).value.First(),
              Exp(PortableLanes::Broadcast(x)).First())
        << x;
}

} // namespace
} // namespace soil
