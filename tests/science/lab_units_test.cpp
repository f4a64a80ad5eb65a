// The units of lab sheets: their spellings, and each conversion to the
// held unit checked against the value a table of conversions gives.
#include "science/lab_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace soil {
namespace {

TEST(LabUnitNamed, SpellingsOfOneUnit) {
  struct Case {
    std::string_view text;
    std::string_view name; ///< empty: no unit
  };
  const Case cases[] = {
      {"g/cm3", "g/cm3"},
      {"g/cm\xC2\xB3", "g/cm3"},
      {"g/cm\xB3", "g/cm3"},
      {"G / CM3", "g/cm3"},
      {"g cm-3", "g/cm3"},
      {"Mg/m3", "Mg/m3"},
      {"\xC2\xB5m/s", "µm/s"},
      {"\xCE\xBCm/s", "µm/s"},
      {"\xB5m/s", "µm/s"},
      {"cm/day", "cm/d"},
      {"cm/hr", "cm/h"},
      {"vol%", "%vol"},
      {"% vol", "%vol"},
      {"KPA", "kPa"},
      {"pf", "pF"},
      {"cm-1", "1/cm"},
      {"cm\xB3/cm\xB3", "cm3/cm3"},
      {"m s-1", "m/s"},
      {"cm h-1", "cm/h"},
      {"mm d-1", "mm/d"},
      {"mm/day", "mm/d"},
      {"hPa-1", "1/hPa"},
      {"g kg-1", "g/kg"},
      {"g/100 g", "g/100g"},
      {"ppm", ""},
      {"", ""},
      {"cm/s/s", ""},
  };
  for (const Case& c : cases) {
    const LabUnit* unit = LabUnitNamed(c.text);
    EXPECT_EQ(unit == nullptr ? std::string_view() : unit->name, c.name) << c.text;
  }
  ASSERT_NE(LabUnitNamed("%", LabQuantity::kWaterContent), nullptr);
  EXPECT_EQ(LabUnitNamed("%", LabQuantity::kWaterContent)->quantity, LabQuantity::kWaterContent);
  EXPECT_EQ(LabUnitNamed("cm", LabQuantity::kConductivity), nullptr);
}

TEST(ConvertToHeld, EveryUnitByItsDefinition) {
  // Expected values, to 7 digits, from the definitions: 1 d = 86 400 s, 1 h = 3600 s,
  // 1 kPa of water = 1000 Pa / (1000 kg/m³ · 9.80665 m/s²) = 0.1019716 m.
  struct Case {
    std::string_view unit;
    LabQuantity quantity;
    std::string_view text;
    double held;
  };
  const Case cases[] = {
      {"%", LabQuantity::kFraction, "45", 0.45},
      {"%vol", LabQuantity::kWaterContent, "38.5", 0.385},
      {"m3/m3", LabQuantity::kWaterContent, "0.4", 0.4},
      {"kg/m3", LabQuantity::kDensity, "1580", 1.58},
      {"Mg/m3", LabQuantity::kDensity, "1.58", 1.58},
      {"cm/d", LabQuantity::kConductivity, "86.4", 0.001},
      {"cm/h", LabQuantity::kConductivity, "3.6", 0.001},
      {"mm/h", LabQuantity::kConductivity, "36", 0.001},
      {"m/s", LabQuantity::kConductivity, "1e-5", 0.001},
      {"m/d", LabQuantity::kConductivity, "0.864", 0.001},
      {"µm/s", LabQuantity::kConductivity, "10", 0.001},
      {"mm", LabQuantity::kHead, "15", 1.5},
      {"m", LabQuantity::kHead, "3.3", 330},
      {"hPa", LabQuantity::kHead, "1", 1.019716},
      {"kPa", LabQuantity::kHead, "33", 336.50628},
      {"bar", LabQuantity::kHead, "1", 1019.716},
      {"MPa", LabQuantity::kHead, "1.5", 15295.74},
      {"pF", LabQuantity::kHead, "2.5", 316.227766},
      {"1/m", LabQuantity::kInverseHead, "2", 0.02},
      {"1/kPa", LabQuantity::kInverseHead, "0.1", 0.1 / 10.19716},
      {"1/hPa", LabQuantity::kInverseHead, "0.1", 0.1 / 1.019716},
      {"mm/d", LabQuantity::kConductivity, "864", 0.001},
      {"g/kg", LabQuantity::kFraction, "15", 0.015},
      {"g/100g", LabQuantity::kFraction, "1.5", 0.015},
      {"g/kg", LabQuantity::kMassPercent, "15", 1.5},
      {"g/100g", LabQuantity::kMassPercent, "1.5", 1.5},
      {"%", LabQuantity::kMassPercent, "1.5", 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " " + std::string(c.text));
    const LabUnit* unit = LabUnitNamed(c.unit, c.quantity);
    ASSERT_NE(unit, nullptr);
    std::optional<std::string> held = ConvertToHeld(c.text, *unit);
    ASSERT_TRUE(held);
    EXPECT_NEAR(std::stod(*held), c.held, std::abs(c.held) * 1e-6);
  }
}

TEST(ConvertToHeld, PowersOfTenStayExactDecimals) {
  EXPECT_EQ(ConvertToHeld("45.2", *LabUnitNamed("%")), "0.452");
  EXPECT_EQ(ConvertToHeld(" 1580 ", *LabUnitNamed("kg/m3")), "1.58");
  EXPECT_EQ(ConvertToHeld("0.10", *LabUnitNamed("g/cm3")), "0.1");
  EXPECT_EQ(ConvertToHeld("abc", *LabUnitNamed("%")), std::nullopt);
  EXPECT_EQ(std::stod(ConvertToHeld("9", *LabUnitNamed("pF")).value()), 1e9);
}

// A number of a unit and back: the factor, or 10^pF and log10; a head of 0
// has no pF. The units of a quantity in the table's order.
TEST(HeldUnit, ToAndFromEachHeadUnit) {
  std::vector<std::string_view> names = LabUnitNames(LabQuantity::kHead);
  EXPECT_EQ(names,
            (std::vector<std::string_view>{"cm", "mm", "m", "hPa", "kPa", "MPa", "bar", "pF"}));
  for (std::string_view name : names) {
    SCOPED_TRACE(name);
    const LabUnit& unit = *LabUnitNamed(name, LabQuantity::kHead);
    EXPECT_NEAR(FromHeldUnit(ToHeldUnit(2.5, unit), unit), 2.5, 1e-15);
    EXPECT_EQ(ToHeldUnit(2.5, unit), std::stod(ConvertToHeld("2.5", unit).value()));
  }
  const LabUnit& kpa = *LabUnitNamed("kPa", LabQuantity::kHead);
  EXPECT_NEAR(FromHeldUnit(100, kpa), 9.80665, 1e-14);
  const LabUnit& pf = *LabUnitNamed("pF", LabQuantity::kHead);
  EXPECT_EQ(FromHeldUnit(1000, pf), 3.0);
  EXPECT_EQ(FromHeldUnit(0, pf), -std::numeric_limits<double>::infinity());
}

} // namespace
} // namespace soil
