// Wide integers: the sums and comparisons of decimals of many digits, held
// exactly beyond 64 bits.
#include "science/wide_unsigned.h"

#include <gtest/gtest.h>

namespace soil {
namespace {

WideUnsigned Power(int n) {
  return WideUnsigned::PowerOfTen(n).value();
}

TEST(WideUnsigned, DigitsOfPowersAndSums) {
  EXPECT_EQ(WideUnsigned().Digits(), "0");
  EXPECT_EQ(WideUnsigned(1234567890123456789ULL).Digits(), "1234567890123456789");
  EXPECT_EQ(Power(70).Digits(), "1" + std::string(70, '0'));
  WideUnsigned sum = Power(40);
  ASSERT_TRUE(sum.Add(WideUnsigned(7)));
  EXPECT_EQ(sum.Digits(), "1" + std::string(39, '0') + "7");
  ASSERT_TRUE(sum.Subtract(WideUnsigned(8)));
  EXPECT_EQ(sum.Digits(), std::string(40, '9'));
  EXPECT_EQ(sum.DivideBy(10), 9U);
  EXPECT_EQ(sum.Digits(), std::string(39, '9'));
}

TEST(WideUnsigned, OverflowAndUnderflowAreTold) {
  EXPECT_TRUE(WideUnsigned::PowerOfTen(77).has_value()); // below 2^256, about 1.16e77
  EXPECT_FALSE(WideUnsigned::PowerOfTen(78).has_value());
  WideUnsigned large = Power(77);
  EXPECT_FALSE(large.Add(Power(77)));
  WideUnsigned small(3);
  EXPECT_FALSE(small.Subtract(WideUnsigned(4)));
}

TEST(WideUnsigned, OrderedAsNumbers) {
  EXPECT_LT(Power(19), Power(20));
  EXPECT_GT(Power(39), WideUnsigned(~0ULL));
  WideUnsigned a = Power(30);
  WideUnsigned b = Power(30);
  EXPECT_EQ(a, b);
  ASSERT_TRUE(b.Add(WideUnsigned(1)));
  EXPECT_LT(a, b);
  EXPECT_EQ(Power(19).Narrow(), 10'000'000'000'000'000'000ULL);
  EXPECT_FALSE(Power(20).Narrow().has_value());
}

} // namespace
} // namespace soil
