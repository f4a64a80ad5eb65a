// The rows of the material block: one per record, in record order. Held
// in a header so that a field can be looked up by its key at compile time
// (FieldNamed in material_fields.h); everything else reads them through
// MaterialFields().
#pragma once

#include <array>
#include <limits>
#include <string_view>

#include "schema/material_fields.h"

namespace soil {

namespace field_rows {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The ranges the prompts, comments and help texts name, and, where they name
// none, the limits that make a value physical.
inline constexpr ValueRange kAnyValue{};
inline constexpr ValueRange kFraction{0.0, 1.0, false};
inline constexpr ValueRange kAboveZero{0.0, kInfinity, true};
inline constexpr ValueRange kAboveOne{1.0, kInfinity, true};
inline constexpr ValueRange kPlasticLimit{0.0, 200.0, false};
inline constexpr ValueRange kPercent{0.0, 100.0, false};

inline constexpr float kPropertyHelp = 8888.0F;

// Shown once per material, after the classification and before the first
// property question.
inline constexpr std::string_view kPropertyNotice =
    "\n To get help for any entry enter 8888. If the \n"
    "value is still unknown after getting help, enter 999.0 \n\n\n";

// The property of record `record`, with that record's help topic.
inline constexpr MaterialField Property(int record, std::string_view key, std::string_view unit,
                                        int before, int width, int decimals, int after,
                                        std::string_view comment, std::string_view prompt,
                                        ValueRange range) {
  return {record,
          key,
          unit,
          before,
          RealFormat{width, decimals, kPropertyHelp},
          after,
          comment,
          prompt,
          HelpTopicOfRecord(record),
          range,
          {}};
}

inline constexpr std::array<MaterialField, kRecordCount> kFields = {{
    {1,
     "name",
     "",
     0,
     TextFormat{},
     18,
     "!new soil name",
     " Enter the new soil material name. The total name \n"
     "should not exceed four alpha-numeric characters \n"
     " all characters should be capatilized.....  ",
     kNoHelpTopic,
     kAnyValue,
     {}},
    {2, "classification", "", 4, IntegerFormat{3, 88}, 15, "!soil type and class  ",
     " numerical soil classification ?\n For help enter 88. \n", HelpTopicOfRecord(2), kAnyValue,
     kPropertyNotice},
    Property(3, "bulk_density", "g/cm^3", 3, 8, 3, 11,
             "!bulk density of dry material (g/cm^3)        ",
             " Bulk density of dry material(g/cm^3)?....  ", kAboveZero),
    Property(4, "intrinsic_density", "g/cm^3", 3, 8, 3, 11,
             "!intrinsic density of dry material (g/cm^3)",
             " Intrinsic density of dry material(g/cm^3)?....  ", kAboveZero),
    Property(5, "solids_fraction", "fraction", 4, 7, 3, 11,
             "!volume fraction of solids (0.0 - 1.0) ",
             " Volume fraction of solids (0.0 - 1.0)?....  ", kFraction),
    Property(6, "porosity", "fraction", 4, 7, 3, 11, "!porosity (0.0 - 1.0)",
             " Porosity (0.0 - 1.0)?....  ", kFraction),
    Property(7, "albedo", "fraction", 4, 6, 2, 12, "!Surface albedo-normal incidences",
             " Surface Albedo at normal incidence (0.0 - 1.0)?.....  ", kFraction),
    Property(8, "emissivity", "fraction", 4, 6, 2, 12, "!Longwave surface emissivity",
             " Longwave surface emissivity (0.0 - 1.0)?.....  ", kFraction),
    Property(9, "quartz_content", "fraction", 4, 7, 3, 11, "!quartz content(0.0 - 1.0)",
             " Quartz Content(0.0 - 1.0)?....  ", kFraction),
    Property(10, "organic_fraction", "fraction", 4, 7, 3, 11, "!organic fraction (0.0 - 1.0)",
             " Organic fraction of solids (0.0 - 1.0)?....  ", kFraction),
    Property(11, "dry_thermal_conductivity", "W/m*K", 4, 8, 4, 10,
             "!thermal conductivity of the bulk dry material(W/m*K)",
             " Thermal conductivity of the bulk dry material (W/m*K)?....  ", kAboveZero),
    Property(12, "specific_heat", "J/kg*K", 3, 7, 2, 12, "!specific heat of dry material (J/kg*K)",
             " Specific heat of dry material(J/kg*K)?....  ", kAboveZero),
    Property(13, "saturated_hydraulic_conductivity", "cm/s", 4, 13, 9, 5,
             "!saturated hydraulic conductivity (cm/s)",
             " Saturated hydraulic conductivity(cm/s)?....  ", kAboveZero),
    Property(14, "residual_water_content", "vol/vol", 4, 7, 3, 11,
             "!residual water content (vol/vol) (0.0 - 1.0)",
             " Residual water content (vol/vol) (0.0 - 1.0)?....  ", kFraction),
    Property(15, "maximum_water_content", "vol/vol", 4, 7, 3, 11,
             "!maximum water content (vol/vol) (0.0 - 1.0)",
             " Maximum water content (vol/vol) (0.0 - 1.0)?....  ", kFraction),
    Property(16, "bubbling_pressure_head", "cm", 2, 7, 1, 13,
             "!van Genuchten Bubbling pressure head (cm)",
             " van Genuchten bubbling pressure head(cm)?....  ", kAboveZero),
    Property(17, "van_genuchten_n", "", 4, 7, 3, 11, "!van Genuchten exponent(n)",
             " van Genuchten \"n\"?....  ", kAboveOne),
    Property(18, "sand", "fraction", 4, 7, 3, 11, "!percent sand", " Percent sand?....  ",
             kFraction),
    Property(19, "silt", "fraction", 2, 10, 4, 10, "!percent silt", " Percent silt?....  ",
             kFraction),
    Property(20, "clay", "fraction", 4, 7, 3, 11, "!percent clay", " Percent clay?....  ",
             kFraction),
    Property(21, "carbon_content", "fraction", 2, 10, 4, 10, "!carbon content",
             " Percent carbon content?....  ", kFraction),
    Property(22, "plastic_limit", "%", 2, 10, 4, 10, "!plastic limit", " Plastic limit?....  ",
             kPlasticLimit),
    Property(23, "passing_200", "%", 2, 10, 4, 10, "!percent passing #200 sieve",
             " Percent passing #200 sieve?....  ", kPercent),
}};

static_assert(WellFormedFields(kFields), "a row of the material block is malformed");

} // namespace field_rows

/// The field with this key, found by the compiler: a key that no field has
/// (a typo) does not compile.
consteval const MaterialField& FieldNamed(std::string_view key) {
  for (const MaterialField& field : field_rows::kFields)
    if (field.key == key) return field;
  throw "no field of the material block has this key";
}

/// The five hydraulic fields, in the order of the curve's parameters and
/// of Rosetta 3's outputs: theta_r, theta_s, the bubbling pressure head, n
/// and the saturated conductivity.
inline constexpr std::size_t kHydraulicFieldCount = 5;
inline constexpr std::array<const MaterialField*, kHydraulicFieldCount> kHydraulicFields = {
    &FieldNamed("residual_water_content"), &FieldNamed("maximum_water_content"),
    &FieldNamed("bubbling_pressure_head"), &FieldNamed("van_genuchten_n"),
    &FieldNamed("saturated_hydraulic_conductivity")};

} // namespace soil
