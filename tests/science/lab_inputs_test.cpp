// Values worked out from others on a lab sheet, in exact decimals.
#include "science/lab_inputs.h"

#include <gtest/gtest.h>

namespace soil {
namespace {

ExactDecimal D(std::string_view text) {
  return ParseExactDecimal(text).value();
}

TEST(ByDifference, TheRestOfTheWholeExactly) {
  struct Case {
    std::string_view whole, a, b;
    std::optional<std::string_view> rest;
  };
  const Case cases[] = {
      {"1", "0.1", "0.2", "0.7"}, // 0.7 exactly, not 1 - 0.1 - 0.2 in doubles
      {"1", "0.452", "0.31", "0.238"},   {"100", "45.2", "31", "23.8"},
      {"1", "0.6", "0.4", "0"},          {"1", "0.6", "0.41", std::nullopt}, // negative
      {"1", "1e-18", "0", std::nullopt}, // more digits than held
  };
  for (const Case& c : cases) {
    auto rest = ByDifference(D(c.whole), D(c.a), D(c.b));
    if (!c.rest) {
      EXPECT_FALSE(rest) << c.a << " " << c.b;
      continue;
    }
    ASSERT_TRUE(rest) << c.a << " " << c.b;
    EXPECT_EQ(FormatExactDecimal(*rest), *c.rest);
  }
}

TEST(OrganicMatterOfCarbon, TheVanBemmelenFactor) {
  EXPECT_EQ(FormatExactDecimal(OrganicMatterOfCarbon(D("2.5")).value()), "4.31");
  EXPECT_EQ(FormatExactDecimal(OrganicMatterOfCarbon(D("1")).value()), "1.724");
  EXPECT_FALSE(OrganicMatterOfCarbon(D("123456789012345678")));
  EXPECT_EQ(FormatExactDecimal(FractionOfPercent(D("4.31"))), "0.0431");
}

} // namespace
} // namespace soil
