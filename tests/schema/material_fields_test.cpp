// The one description of the material block: keys, ranges, help topics and
// the classification lists that other programs rely on.
#include "schema/material_fields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "schema/classification_help.h"

namespace soil {
namespace {

TEST(MaterialFields, KeysInRecordOrder) {
  const std::vector<std::string_view> keys = {
      "name",
      "classification",
      "bulk_density",
      "intrinsic_density",
      "solids_fraction",
      "porosity",
      "albedo",
      "emissivity",
      "quartz_content",
      "organic_fraction",
      "dry_thermal_conductivity",
      "specific_heat",
      "saturated_hydraulic_conductivity",
      "residual_water_content",
      "maximum_water_content",
      "bubbling_pressure_head",
      "van_genuchten_n",
      "sand",
      "silt",
      "clay",
      "carbon_content",
      "plastic_limit",
      "passing_200",
  };
  ASSERT_EQ(MaterialFields().size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(MaterialFields()[i].key, keys[i]);
    EXPECT_EQ(MaterialFields()[i].record, static_cast<int>(i) + 1);
    EXPECT_EQ(FieldOfKey(keys[i]), &MaterialFields()[i]);
  }
  EXPECT_EQ(FieldOfKey("bulk-density"), nullptr);
  EXPECT_EQ(FieldOfKey(""), nullptr);
}

TEST(MaterialFields, KindsAndHelp) {
  EXPECT_EQ(FieldOfRecord(1).kind(), ValueKind::kText);
  EXPECT_EQ(FieldOfRecord(1).help_topic, 0);
  EXPECT_EQ(FieldOfRecord(2).kind(), ValueKind::kInteger);
  EXPECT_EQ(std::get<IntegerFormat>(FieldOfRecord(2).format).help, 88);
  EXPECT_EQ(FieldOfRecord(2).help_topic, 1);
  for (int n = 3; n <= kRecordCount; ++n) {
    const MaterialField& field = FieldOfRecord(n);
    EXPECT_EQ(field.kind(), ValueKind::kReal) << n;
    EXPECT_EQ(std::get<RealFormat>(field.format).help, 8888.0F) << n;
    EXPECT_EQ(field.help_topic, n - 1) << n;
  }
}

struct RangeCase {
  std::string_view key;
  double inside;
  double outside;
};

TEST(MaterialFields, Ranges) {
  const RangeCase cases[] = {
      {"bulk_density", 1.49, 0.0},
      {"intrinsic_density", 2.65, -1.0},
      {"solids_fraction", 1.0, 1.001},
      {"porosity", 0.0, -0.001},
      {"albedo", 0.4, 1.5},
      {"emissivity", 0.95, 2.0},
      {"quartz_content", 0.8, -0.1},
      {"organic_fraction", 0.02, 1.1},
      {"dry_thermal_conductivity", 0.281, 0.0},
      {"specific_heat", 730.0, 0.0},
      {"saturated_hydraulic_conductivity", 0.0007987, 0.0},
      {"residual_water_content", 0.026, 1.2},
      {"maximum_water_content", 0.408, -0.5},
      {"bubbling_pressure_head", 2310.0, 0.0},
      {"van_genuchten_n", 1.001, 1.0},
      {"sand", 0.82, 82.0},
      {"silt", 0.12, 12.0},
      {"clay", 0.06, 6.0},
      {"carbon_content", 0.01, 1.01},
      {"plastic_limit", 200.0, 200.5},
      {"passing_200", 100.0, 100.01},
  };
  for (const RangeCase& c : cases) {
    const MaterialField* field = FieldOfKey(c.key);
    ASSERT_NE(field, nullptr) << c.key;
    EXPECT_TRUE(field->range.Contains(c.inside)) << c.key << " " << c.inside;
    EXPECT_FALSE(field->range.Contains(c.outside)) << c.key << " " << c.outside;
  }
  EXPECT_FALSE(FieldOfKey("name")->range.Bounded());
  EXPECT_FALSE(FieldOfKey("classification")->range.Bounded());
}

TEST(MaterialFields, WellFormedRejectsBrokenRows) {
  std::vector<MaterialField> rows(MaterialFields().begin(), MaterialFields().end());
  EXPECT_TRUE(WellFormedFields(rows));
  auto broken = [&](auto change) {
    std::vector<MaterialField> copy = rows;
    change(copy);
    return !WellFormedFields(copy);
  };
  EXPECT_TRUE(broken([](auto& r) { r[2].blanks_after += 1; }));    // comment in column 24
  EXPECT_TRUE(broken([](auto& r) { std::swap(r[3], r[4]); }));     // records out of order
  EXPECT_TRUE(broken([](auto& r) { r[5].comment = "porosity"; })); // no '!'
  EXPECT_TRUE(broken([](auto& r) { r[0].help_topic = 3; }));       // help for the name
  EXPECT_TRUE(broken([](auto& r) { r[6].format = RealFormat{6, 5, 8888.0F}; })); // no room
}

// The unknown value's rule as it reads: the value in single precision,
// written to the field's decimals, is 999.
bool ShowsAsUnknown(double value, int decimals) {
  std::array<char, 512> digits{};
  auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(),
                                    static_cast<float>(value), std::chars_format::fixed, decimals);
  if (error != std::errc()) return false;
  const std::string_view text(digits.data(), static_cast<std::size_t>(end - digits.data()));
  return text == "999" ||
         (text.starts_with("999.") && text.find_first_not_of('0', 4) == std::string_view::npos);
}

// Every real field against the rule, across 998 to 1000 in steps of 1e-5
// (every single precision value there, 6.1e-5 apart) and over values of
// every size.
TEST(MaterialFields, UnknownAsTheFieldWritesIt) {
  std::mt19937_64 random(999);
  std::uniform_real_distribution<double> exponent(-12.0, 38.0);
  std::vector<double> values;
  for (int step = 0; step <= 200000; ++step)
    values.push_back(998.0 + step * 1e-5);
  for (int i = 0; i < 20000; ++i)
    values.push_back((i % 2 == 0 ? 1 : -1) * std::pow(10.0, exponent(random)));
  for (double v : {999.0, 999.0004, 999.00001, 998.99995, 999.0005, -999.0, 0.0, 1e30})
    values.push_back(v);
  std::size_t unknown = 0;
  for (const MaterialField& field : MaterialFields()) {
    if (field.kind() != ValueKind::kReal) continue;
    for (double v : values) {
      ASSERT_EQ(IsUnknown(field, v), ShowsAsUnknown(v, field.decimals())) << field.key << " " << v;
      unknown += IsUnknown(field, v) ? 1 : 0;
    }
  }
  EXPECT_GT(unknown, 100U);
}

TEST(ClassificationHelp, EntriesOfBothLists) {
  auto sm = FindClassification(7);
  ASSERT_TRUE(sm);
  EXPECT_EQ(sm->system, ClassificationSystem::kUscs);
  EXPECT_EQ(sm->description, "SM Silty sands, sand-silt mixtures");
  auto ml = FindClassification(9);
  ASSERT_TRUE(ml);
  EXPECT_EQ(ml->description, "ML Inorganic silts and very fine sands, rock flour, silty or clayey "
                             "fine sands or calyey silts with slight plasticity");
  auto sn = FindClassification(30);
  ASSERT_TRUE(sn);
  EXPECT_EQ(sn->description, "SN Permanent snow field or glacier");
  auto sand = FindClassification(101);
  ASSERT_TRUE(sand);
  EXPECT_EQ(sand->system, ClassificationSystem::kUsda);
  EXPECT_EQ(sand->description, "Sand");
  EXPECT_EQ(FindClassification(108)->description, "Silty Clay Loam");
  EXPECT_EQ(FindClassification(115)->description, "Bedrock");
  for (int code : {0, 19, 22, 31, 88, 100, 116, -1})
    EXPECT_FALSE(FindClassification(code)) << code;
}

} // namespace
} // namespace soil
