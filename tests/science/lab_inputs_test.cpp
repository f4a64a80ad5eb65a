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

// The factor of a command line, within the range Pribyl (2010) gives,
// named where it has a name; organic carbon from organic matter by it.
TEST(OrganicMatterFactorOf, NamedWithinItsRange) {
  struct Case {
    std::string_view text;
    std::optional<std::string_view> source;
  };
  const Case cases[] = {
      {"1.724", "van Bemmelen"}, {"2.0", "Pribyl 2010"},  {"2", "Pribyl 2010"},
      {"1.4", "factor given"},   {"2.5", "factor given"}, {"1.39", std::nullopt},
      {"2.51", std::nullopt},    {"two", std::nullopt},   {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<OrganicMatterFactor> factor = OrganicMatterFactorOf(c.text);
    EXPECT_EQ(factor.has_value(), c.source.has_value()) << c.text;
    if (factor && c.source) {
      EXPECT_EQ(factor->source, *c.source) << c.text;
    }
  }
  EXPECT_EQ(FormatExactDecimal(OrganicMatterOfCarbon(D("2.5"), D("2")).value()), "5");
  EXPECT_NEAR(OrganicCarbonOfMatter(D("3.45"), kVanBemmelenFactor), 3.45 / 1.724, 1e-15);
  EXPECT_EQ(OrganicCarbonOfMatter(D("5"), D("2")), 2.5);
}

} // namespace
} // namespace soil
