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
    std::variant<std::string_view, DifferenceFault> rest;
  };
  using enum DifferenceFault;
  const Case cases[] = {
      {"1", "0.1", "0.2", "0.7"}, // 0.7 exactly, not 1 - 0.1 - 0.2 in doubles
      {"1", "0.452", "0.31", "0.238"},
      {"100", "45.2", "31", "23.8"},
      {"1", "0.6", "0.4", "0"},
      {"1", "0.6", "0.41", kNegative},
      {"1", "1e-18", "0", "0.999999999999999999"}, // the 18 digits held
      {"1", "1e-19", "0", kTooManyDigits},         // 19 nines
      // As Python writes floats: 17 digits, an exponent beyond 64 bits.
      {"1", "0.1636153292454521", "0.2221739763753613", "0.6142106943791866"},
      {"1", "0.5", "1.5e-30", kTooManyDigits}, // 0.4999...985, 31 digits
      {"1", "0.5", "0.4999999999999999", "0.0000000000000001"},
      {"1", "1.2345678901234567e-05", "0.3", kTooManyDigits},
      {"1", "-0.1", "0.2", "0.9"}, // a part below 0 is ReadTexture's to refuse
  };
  for (const Case& c : cases) {
    auto rest = ByDifference(D(c.whole), D(c.a), D(c.b));
    if (const auto* fault = std::get_if<DifferenceFault>(&c.rest)) {
      ASSERT_TRUE(std::holds_alternative<DifferenceFault>(rest)) << c.a << " " << c.b;
      EXPECT_EQ(std::get<DifferenceFault>(rest), *fault) << c.a << " " << c.b;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<ExactDecimal>(rest)) << c.a << " " << c.b;
    EXPECT_EQ(FormatExactDecimal(std::get<ExactDecimal>(rest)), std::get<std::string_view>(c.rest));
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
