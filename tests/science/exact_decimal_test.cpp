// Exact decimals: the forms a table or a command line writes, their exact
// values, and what is refused.
#include "science/exact_decimal.h"

#include <gtest/gtest.h>

namespace soil {
namespace {

TEST(ParseExactDecimal, ReadsTheValueAsWritten) {
  struct Case {
    std::string_view text;
    ExactDecimal value;
  };
  const Case cases[] = {
      {"0.53", {53, -2}},
      {"0.530", {53, -2}},
      {" 53 ", {53, 0}},
      {"5300", {53, 2}},
      {"+.5", {5, -1}},
      {"5.", {5, 0}},
      {"-0.25", {-25, -2}},
      {"1e3", {1, 3}},
      {"2.5E-3", {25, -4}},
      {"0", {0, 0}},
      {"-0.000", {0, 0}},
      {"0.000000000000000001", {1, -18}},
      {"123456789012345678", {123456789012345678, 0}},
  };
  for (const Case& c : cases) {
    std::optional<ExactDecimal> value = ParseExactDecimal(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
}

TEST(ParseExactDecimal, RefusesOtherText) {
  for (std::string_view text :
       {"", " ", ".", "-", "1..2", "1.2.3", "e3", "1e", "1e+", "0x10", "inf", "nan", "1,5", "1 2",
        "1d3", "1.5+3", "--1", "1234567890123456789", "1e99999"})
    EXPECT_FALSE(ParseExactDecimal(text).has_value()) << text;
}

// More digits than are read exactly is a number all the same, and said so.
TEST(ReadExactDecimal, TooManyDigitsToldFromNoNumber) {
  const std::string fifty = "0." + std::string(50, '3');
  struct Case {
    std::string text;
    DecimalFault fault;
  };
  const Case cases[] = {
      {fifty, DecimalFault::kTooManyDigits},
      {"1234567890123456789", DecimalFault::kTooManyDigits},
      {"-1234567890.123456789e-3", DecimalFault::kTooManyDigits},
      {fifty + "x", DecimalFault::kNotANumber},
      {fifty + "e", DecimalFault::kNotANumber},
      {"1e99999", DecimalFault::kNotANumber},
      {"abc", DecimalFault::kNotANumber},
  };
  for (const Case& c : cases) {
    auto read = ReadExactDecimal(c.text);
    ASSERT_TRUE(std::holds_alternative<DecimalFault>(read)) << c.text;
    EXPECT_EQ(std::get<DecimalFault>(read), c.fault) << c.text;
  }
  EXPECT_EQ(std::get<ExactDecimal>(ReadExactDecimal("0.000000000000000000123456789012345678")),
            (ExactDecimal{123456789012345678, -36}));
  EXPECT_EQ(DecimalFaultText(DecimalFault::kTooManyDigits),
            "has more than the 18 significant digits read exactly");
  EXPECT_EQ(DecimalFaultText(DecimalFault::kNotANumber), "is not a number");
}

TEST(FormatExactDecimal, PlainNotation) {
  struct Case {
    ExactDecimal value;
    std::string_view text;
  };
  const Case cases[] = {{{105, -2}, "1.05"}, {{-5, -1}, "-0.5"}, {{1, 2}, "100"},
                        {{1, -4}, "0.0001"}, {{0, 0}, "0"},      {{12345, -2}, "123.45"}};
  for (const Case& c : cases)
    EXPECT_EQ(FormatExactDecimal(c.value), c.text);
}

TEST(ScaledTo, ExactOrNothing) {
  EXPECT_EQ(ScaledTo({53, -2}, -3, 1000), 530);
  EXPECT_EQ(ScaledTo({53, -2}, -2, 1000), 53);
  EXPECT_FALSE(ScaledTo({53, -2}, -1, 1000).has_value()); // 5.3 tenths
  EXPECT_FALSE(ScaledTo({1, 0}, -4, 9999).has_value());   // 10000 above the limit
  EXPECT_EQ(ScaledTo({1, 0}, -4, 10000), 10000);
  EXPECT_EQ(ScaledTo({0, 0}, -30, 1), 0);
}

} // namespace
} // namespace soil
