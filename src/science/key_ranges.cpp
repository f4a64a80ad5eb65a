#include "science/key_ranges.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "schema/number_text.h"
#include "science/conductivity_limits.h"

namespace soil {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The ranges of what a fraction, a percent and a positive number can be.
constexpr ValueRange kWhole{0.0, 1.0, false};
constexpr ValueRange kPercent{0.0, 100.0, false};
constexpr ValueRange kPositive{0.0, kInfinity, true};

// Saturated hydraulic conductivity, cm/s: above 1 cm/s only gravel and the
// cleanest sand conduct, above 100 cm/s no soil does (conductivity_limits.h,
// which the fit judges its Ks by too).
constexpr ValueRange kConductivity{0.0, kHighestSaturatedConductivity, true};
constexpr ValueRange kConductivityOfSoils{0.0, kHighSaturatedConductivity, true};

// Dry bulk density, g/cm3. Boelter, D. H. (1964), Water storage
// characteristics of several peats in situ, Soil Science Society of
// America Proceedings 28, 433-435: the surface sphagnum moss peat of a
// Minnesota bog held 0.020 g of dry matter per cm3, the lightest of
// soils. Blake, G. R., and K. H. Hartge (1986), Particle density, in
// Methods of Soil Analysis, Part 1, 2nd ed., Agronomy 9, 377-382: the
// solids of most mineral soils weigh 2.60 to 2.75 g/cm3, more with iron
// oxides and heavy minerals; a soil, which has pores, is lighter than its
// solids, so 3 g/cm3 is beyond any.
constexpr ValueRange kBulkDensity{0.02, 3.0, false};

// Intrinsic (particle) density, g/cm3: no solid is denser than osmium,
// 22.59 g/cm3 (Arblaster, J. W. (1989), Platinum Metals Review 33(1),
// 14-16), as the estimators' domains hold it too.
constexpr ValueRange kParticleDensity{0.0, 22.59, true};

// Suction heads, cm: 0 or more, at most pF 7.5 (10^7.5 cm, oven dry), the
// highest pF read (kHighestPF).
constexpr double kDriestHead = 31'622'776.601683795;
constexpr ValueRange kHead{0.0, kDriestHead, false};
constexpr ValueRange kPositiveHead{0.0, kDriestHead, true};

// The other units a value is likely in, most likely first.
constexpr std::string_view kPercentUnit[] = {"%"};
constexpr std::string_view kVolumePercent[] = {"%vol"};
constexpr std::string_view kKilograms[] = {"kg/m3"};
constexpr std::string_view kConductivityUnits[] = {"cm/d", "cm/h", "mm/h", "mm/d", "m/d", "µm/s"};
constexpr std::string_view kPerMille[] = {"g/kg"};

constexpr std::string_view kBelowZero = "below 0";
constexpr std::string_view kAboveWhole = "above 1, the whole";
constexpr std::string_view kAboveVolume = "above 1, all of the volume";
constexpr std::string_view kAboveHundred = "above 100 %";
constexpr std::string_view kNotAboveZero = "not above 0";

using Q = LabQuantity;

// A fraction of 1: of the solids, of the volume, of the light.
constexpr KeyRange Fraction(std::string_view key) {
  return {.key = key,
          .possible = kWhole,
          .below_possible = kBelowZero,
          .above_possible = kAboveWhole,
          .usual = kWhole,
          .likely = kPercentUnit,
          .quantity = Q::kFraction};
}

// A volumetric water content; `floor` whether a column of it in percent
// all at most 1 is taken for fractions (PercentFloor). No soil holds less
// than 1 %vol of water at saturation or at 33 kPa: sand, the driest of the
// classes, holds 0.437 cm3/cm3 at saturation and 0.091 at 33 kPa on average
// (Rawls, W. J., D. L. Brakensiek and K. E. Saxton (1982), Estimation of
// soil water properties, Transactions of the ASAE 25(5), 1316-1320). The
// residual water content and the wilting point may be less, and count
// only together with the others.
constexpr KeyRange WaterContent(std::string_view key, PercentFloor floor) {
  return {.key = key,
          .unit = "cm3/cm3",
          .possible = kWhole,
          .below_possible = kBelowZero,
          .above_possible = kAboveVolume,
          .usual = kWhole,
          .likely = kVolumePercent,
          .quantity = Q::kWaterContent,
          .floor = floor};
}

// A number of its own unit with the field's range, and no other unit.
constexpr KeyRange OwnUnit(std::string_view key, std::string_view unit, ValueRange range,
                           std::string_view below, std::string_view above) {
  return {.key = key,
          .unit = unit,
          .possible = range,
          .below_possible = below,
          .above_possible = above,
          .usual = range};
}

// A part by mass in percent, as organic matter and carbon are written.
constexpr KeyRange MassPercent(std::string_view key) {
  return {.key = key,
          .unit = "%",
          .possible = kPercent,
          .below_possible = kBelowZero,
          .above_possible = kAboveHundred,
          .usual = kPercent,
          .likely = kPerMille,
          .quantity = Q::kMassPercent};
}

constexpr KeyRange Conductivity(std::string_view key) {
  return {.key = key,
          .unit = "cm/s",
          .possible = kConductivity,
          .below_possible = kNotAboveZero,
          .above_possible = "above any soil's, clean gravel's too",
          .usual = kConductivityOfSoils,
          .above_usual = "above any soil finer than gravel",
          .likely = kConductivityUnits,
          .quantity = Q::kConductivity,
          .warns = true};
}

constexpr KeyRange kRows[] = {
    {.key = "bulk_density",
     .unit = "g/cm3",
     .possible = kBulkDensity,
     .below_possible = "below any peat",
     .above_possible = "above any soil's: denser than the solids of mineral soils",
     .usual = kBulkDensity,
     .likely = kKilograms,
     .quantity = Q::kDensity},
    {.key = "intrinsic_density",
     .unit = "g/cm3",
     .possible = kParticleDensity,
     .below_possible = kNotAboveZero,
     .above_possible = "above the densest element's",
     .usual = kParticleDensity,
     .likely = kKilograms,
     .quantity = Q::kDensity},
    Fraction("solids_fraction"),
    Fraction("porosity"),
    Fraction("albedo"),
    Fraction("emissivity"),
    Fraction("quartz_content"),
    Fraction("organic_fraction"),
    OwnUnit("dry_thermal_conductivity", "W/m*K", kPositive, kNotAboveZero, {}),
    OwnUnit("specific_heat", "J/kg*K", kPositive, kNotAboveZero, {}),
    Conductivity("saturated_hydraulic_conductivity"),
    WaterContent("residual_water_content", PercentFloor::kWithFloor),
    WaterContent("maximum_water_content", PercentFloor::kFloor),
    OwnUnit("bubbling_pressure_head", "cm", kPositiveHead, kNotAboveZero,
            "drier than oven-dry soil"),
    OwnUnit("van_genuchten_n", "", {1.0, kInfinity, true}, "not above 1", {}),
    Fraction("sand"),
    Fraction("silt"),
    Fraction("clay"),
    Fraction("carbon_content"),
    OwnUnit("plastic_limit", "%", {0.0, 200.0, false}, kBelowZero, "above 200 %"),
    OwnUnit("passing_200", "%", kPercent, kBelowZero, kAboveHundred),
    OwnUnit("alpha", "1/cm", kPositive, kNotAboveZero, {}),
    WaterContent("theta_33", PercentFloor::kFloor),
    WaterContent("theta_1500", PercentFloor::kWithFloor),
    MassPercent("organic_matter"),
    MassPercent("organic_carbon"),
    OwnUnit("very_fine_sand", "%", kPercent, kBelowZero, kAboveHundred),
    {.key = "head",
     .unit = "cm",
     .possible = kHead,
     .below_possible = "below 0: heads are suctions",
     .above_possible = "drier than oven-dry soil",
     .usual = kHead,
     .quantity = Q::kHead,
     .negated_column = true},
    WaterContent("theta", PercentFloor::kFloor),
    Conductivity("conductivity"),
};

// Two significant digits for a hint: 2.1e-04, 1.4, 0.43.
std::string HintNumber(double value) {
  std::array<char, 32> buffer{};
  const double magnitude = std::fabs(value);
  const bool scientific = magnitude != 0 && (magnitude < 0.01 || magnitude >= 1e5);
  auto end = scientific ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                        std::chars_format::scientific, 1)
                              .ptr
                        : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                        std::chars_format::general, 3)
                              .ptr;
  std::string text(buffer.data(), end);
  // to_chars writes e-4, as C's printf writes e-04.
  if (std::size_t e = text.find('e'); e != std::string::npos && text.size() == e + 3)
    text.insert(e + 2, "0");
  return text;
}

std::string WithUnit(const std::string& number, std::string_view unit) {
  return unit.empty() ? number : number + " " + std::string(unit);
}

// "; in cm/d it would be 2.1e-04 cm/s": the first likely unit in which
// the number written is a usual value; empty for none.
std::string LikelyUnitHint(const KeyRange& row, double written, const LabUnit* written_in) {
  if (!row.quantity) return {};
  for (std::string_view name : row.likely) {
    const LabUnit* unit = LabUnitNamed(name, *row.quantity);
    if (unit == nullptr || unit == written_in) continue;
    const double held = ToHeldUnit(written, *unit);
    if (row.usual.Contains(held) && row.possible.Contains(held))
      return "; in " + std::string(unit->name) + " it would be " +
             WithUnit(HintNumber(held), row.unit);
  }
  return {};
}

// "from 0.02 to 3", "above 0 and at most 100", "above 1": RangeText's
// words with numbers as messages show them.
std::string RangeWords(const ValueRange& range) {
  const std::string low = MessageNumber(range.low);
  if (range.high == kInfinity) return (range.above_low ? "above " : "at least ") + low;
  return (range.above_low ? "above " + low + " and at most " : "from " + low + " to ") +
         MessageNumber(range.high);
}

// " (at least 0.02 g/cm3)": the bound a value is beyond, where the words
// do not name it already ("below 0").
std::string BoundText(const KeyRange& row, std::string_view words, bool below) {
  const ValueRange& range = row.possible;
  const std::string bound = MessageNumber(below ? range.low : range.high);
  if (words.find(bound) != std::string_view::npos) return {};
  const std::string_view relation = !below ? "at most " : range.above_low ? "above " : "at least ";
  return " (" + std::string(relation) + WithUnit(bound, row.unit) + ")";
}

bool Below(const ValueRange& range, double value) {
  return range.above_low ? value <= range.low : value < range.low;
}

} // namespace

std::span<const KeyRange> KeyRanges() {
  return kRows;
}

const KeyRange* KeyRangeOf(std::string_view key) {
  for (const KeyRange& row : KeyRanges())
    if (row.key == key) return &row;
  return nullptr;
}

bool IsUsualValue(const KeyRange& row, double value) {
  return row.possible.Contains(value) && row.usual.Contains(value);
}

RangeVerdict JudgeValue(const KeyRange& row, double value, std::optional<double> written,
                        const LabUnit* written_in) {
  RangeVerdict verdict;
  if (IsUsualValue(row, value)) return verdict;
  verdict.value = WithUnit(MessageNumber(value), row.unit);
  const double as_written = written.value_or(value);
  if (!row.possible.Contains(value)) {
    const bool below = Below(row.possible, value);
    verdict.kind = RangeVerdictKind::kImpossible;
    const std::string_view words = below ? row.below_possible : row.above_possible;
    verdict.beyond = std::string(words) + BoundText(row, words, below) +
                     LikelyUnitHint(row, as_written, written_in);
    return verdict;
  }
  const bool below = Below(row.usual, value);
  verdict.kind = RangeVerdictKind::kUnusual;
  verdict.warning = row.warns;
  verdict.beyond = std::string(below ? row.below_usual : row.above_usual) +
                   LikelyUnitHint(row, as_written, written_in);
  return verdict;
}

std::string KeyRangeText(const KeyRange& row) {
  std::string text = (row.unit.empty() ? std::string("no unit") : std::string(row.unit)) + ", " +
                     RangeWords(row.possible);
  if (row.usual.high != row.possible.high)
    text += std::string("; ") + (row.warns ? "a warning" : "a note") + " above " +
            MessageNumber(row.usual.high) + " (" + std::string(row.above_usual) + ")";
  if (row.usual.low != row.possible.low)
    text += std::string("; ") + (row.warns ? "a warning" : "a note") + " below " +
            MessageNumber(row.usual.low) + " (" + std::string(row.below_usual) + ")";
  if (row.negated_column) text += "; a column all at most 0 is read negated";
  if (row.floor == PercentFloor::kFloor) text += "; a column in % all at most 1 is refused";
  if (!row.likely.empty()) {
    text += "; other units named:";
    for (std::string_view unit : row.likely)
      text += " " + std::string(unit);
  }
  return text;
}

} // namespace soil
