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
      {"bubbling_pressure_head", 0.04, "0.0", FieldFit::kRoundsToZero},
      {"saturated_hydraulic_conductivity", 2.8888889e-4, "0.000288889", FieldFit::kHolds},
      {"saturated_hydraulic_conductivity", 4e-10, "0.000000000", FieldFit::kRoundsToZero},
      {"saturated_hydraulic_conductivity", 1234.5, "1234.500000000", FieldFit::kAsterisks},
      {"saturated_hydraulic_conductivity", 1e39, "", FieldFit::kBeyondSinglePrecision},
      {"bubbling_pressure_head", -1.16e301, "", FieldFit::kBeyondSinglePrecision},
      {"bubbling_pressure_head", 8888.04, "8888.0", FieldFit::kAsksForHelp},
      {"bubbling_pressure_head", 8888.06, "8888.1", FieldFit::kHolds},
  };
  for (const Case& c : cases) {
    const MaterialField* field = FieldOfKey(c.key);
    ASSERT_NE(field, nullptr) << c.key;
    FieldRounding rounding = RoundToField(*field, c.value);
    EXPECT_EQ(rounding.text, c.text) << c.key << " " << c.value;
    EXPECT_EQ(rounding.fit, c.fit) << c.key << " " << c.value;
  }
}

} // namespace
} // namespace soil
