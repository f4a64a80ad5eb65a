// Computed values as replies for their fields: the rounded text, and the
// values that the field would show as asterisks, as 0 or out of range, or
// cannot hold at all.
#include "schema/field_rounding.h"

#include <gtest/gtest.h>

namespace soil {
namespace {

TEST(RoundToField, TextAndFit) {
  struct Case {
    std::string_view key;
    double value;
    std::string_view text;
    FieldFit fit;
  };
  const Case cases[] = {
      {"residual_water_content", 0.0781, "0.078", FieldFit::kHolds},
      {"residual_water_content", 0.0785, "0.079", FieldFit::kHolds}, // 0.0785 is above its tie
      {"residual_water_content", 0.0, "0.000", FieldFit::kHolds},
      {"residual_water_content", 0.0004, "0.000", FieldFit::kRoundsToZero},
      {"residual_water_content", -0.0004, "0.000", FieldFit::kRoundsToZero},
      {"maximum_water_content", 0.99996, "1.000", FieldFit::kHolds},
      {"maximum_water_content", 1.0006, "1.001", FieldFit::kOutOfRange},
      {"van_genuchten_n", 1.0004, "1.000", FieldFit::kOutOfRange},
      {"van_genuchten_n", 1.56, "1.560", FieldFit::kHolds},
      {"bubbling_pressure_head", 27.777777, "27.8", FieldFit::kHolds},
      {"bubbling_pressure_head", 99999.94, "99999.9", FieldFit::kHolds},
      {"bubbling_pressure_head", 123456.7, "123456.7", FieldFit::kAsterisks},
      {"bubbling_pressure_head", 0.04, "0.0", FieldFit::kOutOfRange}, // a head above 0
      {"saturated_hydraulic_conductivity", 2.8888889e-4, "0.000288889", FieldFit::kHolds},
      {"saturated_hydraulic_conductivity", 4e-10, "0.000000000", FieldFit::kOutOfRange},
      {"saturated_hydraulic_conductivity", 1234.5, "1234.500000000", FieldFit::kAsterisks},
      {"saturated_hydraulic_conductivity", 1e39, "", FieldFit::kBeyondSinglePrecision},
      {"bubbling_pressure_head", -1.16e301, "", FieldFit::kBeyondSinglePrecision},
      {"bubbling_pressure_head", 8888.04, "8888.0", FieldFit::kAsksForHelp},
      {"bubbling_pressure_head", 8888.06, "8888.1", FieldFit::kHolds},
      {"classification", 999, "999", FieldFit::kHolds},
      {"classification", 1000, "1000", FieldFit::kAsterisks},
      {"classification", 88, "88", FieldFit::kAsksForHelp},
  };
  for (const Case& c : cases) {
    const MaterialField* field = FieldOfKey(c.key);
    ASSERT_NE(field, nullptr) << c.key;
    FieldRounding rounding = RoundToField(*field, c.value);
    EXPECT_EQ(rounding.text, c.text) << c.key << " " << c.value;
    EXPECT_EQ(rounding.fit, c.fit) << c.key << " " << c.value;
  }
}

// A reply at full precision: the dialogue's single precision value, shown
// with the field's decimals, as the file will hold it.
TEST(ReplyInField, WhatTheFieldShows) {
  struct Case {
    std::string_view key;
    double value;
    std::string_view text;
    FieldFit fit;
  };
  const Case cases[] = {
      {"bulk_density", 1.49, "1.490", FieldFit::kHolds},
      {"bulk_density", 0.000265, "0.000", FieldFit::kOutOfRange},
      {"solids_fraction", 0.0001, "0.000", FieldFit::kRoundsToZero},
      // 99999.95 is 99999.953 in single precision: rounded to 99999.9 first
      // it would fit; the dialogue rounds the single precision value.
      {"bubbling_pressure_head", 99999.95, "", FieldFit::kAsterisks},
      {"bubbling_pressure_head", 1e45, "", FieldFit::kBeyondSinglePrecision},
      {"specific_heat", 9999.994, "9999.99", FieldFit::kHolds},
      {"specific_heat", 9999.996, "", FieldFit::kAsterisks},
      {"classification", -99, "-99", FieldFit::kHolds},
      {"classification", -100, "", FieldFit::kAsterisks},
      {"classification", 3e9, "", FieldFit::kAsterisks},
  };
  for (const Case& c : cases) {
    const MaterialField& field = *FieldOfKey(c.key);
    FieldRounding shown = ReplyInField(field, c.value);
    EXPECT_EQ(shown.fit, c.fit) << c.key << " " << c.value;
    if (shown.fit != FieldFit::kAsterisks) {
      EXPECT_EQ(shown.text, c.text) << c.key << " " << c.value;
    }
  }
  EXPECT_EQ(RoundToField(*FieldOfKey("bubbling_pressure_head"), 99999.95).fit, FieldFit::kHolds);
  EXPECT_EQ(ShownNumber(*FieldOfKey("van_genuchten_n"), 1.0004), 1.0);
  EXPECT_EQ(ShownNumber(*FieldOfKey("specific_heat"), 12000), std::nullopt);
}

// The one text of every command for a value its field does not show as
// it is meant.
TEST(FieldFitText, NamesTheFieldItsWidthAndRange) {
  const MaterialField& head = *FieldOfKey("bubbling_pressure_head");
  const MaterialField& bulk = *FieldOfKey("bulk_density");
  EXPECT_EQ(FieldFitText(head, "150000", ReplyInField(head, 150000)),
            "bubbling_pressure_head 150000 is too wide for its field of 7 characters (F7.1): the "
            "file would show asterisks");
  EXPECT_EQ(
      FieldFitText(bulk, "0.000265", ReplyInField(bulk, 0.000265)),
      "bulk_density 0.000265 rounds to 0.000 in its field (F8.3), outside its range (above 0)");
  EXPECT_EQ(FieldFitText(head, "1e+39", ReplyInField(head, 1e39)),
            "bubbling_pressure_head 1e+39 is beyond single precision: no reader of the file can "
            "hold it");
  EXPECT_EQ(
      FieldFitText(head, "8888.0002", ReplyInField(head, 8888.0002)),
      "bubbling_pressure_head 8888.0002 rounds to 8888.0, the reply that asks the dialogue for "
      "help instead");
  EXPECT_EQ(RangeText(FieldOfKey("porosity")->range), "from 0 to 1");
  EXPECT_EQ(RangeText(FieldOfKey("van_genuchten_n")->range), "above 1");
}

} // namespace
} // namespace soil
