#include "sheets/estimate_domains.h"

#include <array>
#include <stdexcept>

#include "schema/material_fields.h"
#include "schema/number_text.h"
#include "science/munsell_albedo.h"

namespace soil {

namespace {

using enum DomainRelation;

constexpr DomainBound Number(double value) {
  return {value, {}, {}};
}

constexpr DomainBound Input(std::string_view key, std::string_view words) {
  return {0.0, key, words};
}

constexpr DomainBound kIntrinsic = Input("intrinsic_density", "the intrinsic density");

// No solid is denser than osmium, 22.59 g/cm^3 (Arblaster, J. W. (1989),
// Platinum Metals Review 33(1), 14-16): a larger intrinsic density is in
// other units.
constexpr DomainCondition kIntrinsicBelowOsmium{
    "intrinsic_density", kAtMost, {22.59, {}, "the densest element's density"}};

// A ratio of densities makes a fraction of the volume only for a dry
// material lighter than its solids.
constexpr std::array kSolidsFromDensitiesInputs = {
    DomainCondition{"intrinsic_density", kAbove, Number(0.0)},
    kIntrinsicBelowOsmium,
    DomainCondition{"bulk_density", kAbove, Number(0.0)},
    DomainCondition{"bulk_density", kBelow, kIntrinsic},
};
constexpr std::array kSolidsFromPorosityInputs = {
    DomainCondition{"porosity", kAtLeast, Number(0.0)},
    DomainCondition{"porosity", kAtMost, Number(1.0)},
};
constexpr std::array kPorosityFromSolidsInputs = {
    DomainCondition{"solids_fraction", kAtLeast, Number(0.0)},
    DomainCondition{"solids_fraction", kAtMost, Number(1.0)},
};
constexpr std::array kBulkFromSolidsInputs = {
    DomainCondition{"intrinsic_density", kAbove, Number(0.0)},
    kIntrinsicBelowOsmium,
    DomainCondition{"solids_fraction", kAbove, Number(0.0)},
    DomainCondition{"solids_fraction", kAtMost, Number(1.0)},
};
// Johansen's relation is for a dry density below the particle density: of
// the material, and of 2.7 g/cm^3, which the formula itself assumes (its
// denominator vanishes at 2.851 g/cm^3).
constexpr std::array kJohansenInputs = {
    DomainCondition{"bulk_density", kAbove, Number(0.0)},
    DomainCondition{"bulk_density", kBelow, kIntrinsic},
    DomainCondition{
        "bulk_density", kBelow, {2.7, {}, "the particle density of Johansen's formula"}},
};
constexpr std::array kMaximumWaterInputs = {
    DomainCondition{"porosity", kAtLeast, Number(0.0)},
};
// The residual water content stays below the maximum.
constexpr std::array kClassResidualWaterInputs = {
    DomainCondition{"maximum_water_content", kAbove,
                    Input(kClassResidualKey, "the class average residual water content")},
};

constexpr std::array kRosettaResidualWaterInputs = {
    DomainCondition{"maximum_water_content", kAbove,
                    Input(kRosettaResidualKey, "the Rosetta 3 residual water content")},
};

// The regression of Post et al. (2000) for the Munsell values it was
// fitted on (munsell_albedo.h): below them it is soon negative.
constexpr std::array kPostAlbedoInputs = {
    DomainCondition{
        "munsell_dry",
        kAtLeast,
        {kPostLowestValue, {}, "the value of Post et al.'s darkest soil (albedo 0.048)"},
        "dry Munsell value"},
    DomainCondition{
        "munsell_dry",
        kAtMost,
        {kPostHighestValue, {}, "the value of Post et al.'s lightest soil (albedo 0.402)"},
        "dry Munsell value"},
};
// The mass fractions of the solids: quartz and organic matter, and the
// other minerals the rest.
constexpr std::array kSpecificHeatInputs = {
    DomainCondition{"organic_fraction", kAtLeast, Number(0.0)},
    DomainCondition{"organic_fraction", kAtMost, Number(1.0)},
    DomainCondition{"quartz_content", kAtLeast, Number(0.0)},
    DomainCondition{"quartz_content", kAtMost,
                    Input(kMineralFractionKey, "1 less the organic fraction")},
};
// The very fine sand is a part of the sand.
constexpr std::array kPassing200Inputs = {
    DomainCondition{"very_fine_sand", kAtLeast, Number(0.0), "very fine sand (%)"},
    DomainCondition{"very_fine_sand", kAtMost, Input(kSandPercentKey, "the sand (%)"),
                    "very fine sand (%)"},
};

constexpr std::array<EstimatorDomain, 12> kDomains = {{
    {EstimatorId::kSolidsFromDensities, kSolidsFromDensitiesInputs},
    {EstimatorId::kSolidsFromPorosity, kSolidsFromPorosityInputs},
    {EstimatorId::kPorosityFromSolids, kPorosityFromSolidsInputs},
    {EstimatorId::kBulkFromSolids, kBulkFromSolidsInputs},
    {EstimatorId::kJohansen, kJohansenInputs},
    {EstimatorId::kClassMaximumWater, kMaximumWaterInputs},
    {EstimatorId::kClassResidualWater, kClassResidualWaterInputs},
    {EstimatorId::kRosettaMaximumWater, kMaximumWaterInputs},
    {EstimatorId::kRosettaResidualWater, kRosettaResidualWaterInputs},
    {EstimatorId::kPostAlbedo, kPostAlbedoInputs},
    {EstimatorId::kSpecificHeat, kSpecificHeatInputs},
    {EstimatorId::kPassing200, kPassing200Inputs},
}};

constexpr bool InEstimatorOrder() {
  for (std::size_t i = 0; i < kDomains.size(); ++i)
    if (static_cast<std::size_t>(kDomains[i].estimator) != i) return false;
  return true;
}
static_assert(InEstimatorOrder(), "one domain per estimator, in the order of EstimatorId");

bool Holds(double value, DomainRelation relation, double bound) {
  switch (relation) {
  case kAbove:
    return value > bound;
  case kAtLeast:
    return value >= bound;
  case kBelow:
    return value < bound;
  case kAtMost:
    return value <= bound;
  }
  return false;
}

std::string_view RelationWords(DomainRelation relation) {
  switch (relation) {
  case kAbove:
    return "above";
  case kAtLeast:
    return "at least";
  case kBelow:
    return "below";
  case kAtMost:
    return "at most";
  }
  return "";
}

// "bulk_density" as "bulk density".
std::string Words(std::string_view key) {
  std::string words(key);
  for (char& c : words)
    if (c == '_') c = ' ';
  return words;
}

bool IsDensity(std::string_view key) {
  const MaterialField* field = FieldOfKey(key);
  return field != nullptr && field->unit == "g/cm^3";
}

bool IsFraction(std::string_view key) {
  const MaterialField* field = FieldOfKey(key);
  return field != nullptr && (field->unit == "fraction" || field->unit == "vol/vol");
}

// " g/cm3" after a density, nothing after a fraction.
std::string UnitAfter(std::string_view key) {
  return IsDensity(key) ? " g/cm3" : "";
}

// The likely cause of a value far out: a density in kg/m^3, a fraction
// given as a percent.
std::string LikelyCause(std::string_view key, double value) {
  if (IsDensity(key) && value > 100.0) return "; is it in kg/m3?";
  if (IsFraction(key) && value > 1.0 && value <= 100.0) return "; is it a percent?";
  return "";
}

// A given value as the dialogue would hold it, in single precision; an
// estimate to the decimals of its field, without trailing zeros; a bound
// that is no field (a class average, a network's estimate) to six
// significant digits at most.
std::string Shown(std::string_view key, const InputValue& input) {
  const MaterialField* field = FieldOfKey(key);
  if (field == nullptr) return MessageNumber(input.value);
  if (!input.estimated) return ShortestText(static_cast<float>(input.value));
  std::string text = FixedText(input.value, field->decimals());
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

} // namespace

std::span<const EstimatorDomain> EstimatorDomains() {
  return kDomains;
}

std::optional<DomainBreach> FirstBreach(EstimatorId estimator, std::string_view estimate,
                                        const InputLookup& lookup) {
  for (const DomainCondition& condition :
       kDomains.at(static_cast<std::size_t>(estimator)).conditions) {
    std::optional<InputValue> input = lookup(condition.input);
    if (!input) continue;
    std::optional<InputValue> bound;
    if (condition.bound.key.empty())
      bound = InputValue{condition.bound.value};
    else
      bound = lookup(condition.bound.key);
    if (!bound || Holds(input->value, condition.relation, bound->value)) continue;

    const std::string words =
        condition.input_words.empty() ? Words(condition.input) : std::string(condition.input_words);
    std::string message = words + " " + Shown(condition.input, *input) +
                          UnitAfter(condition.input) + (input->estimated ? " (estimated)" : "") +
                          " is not " + std::string(RelationWords(condition.relation)) + " ";
    if (!condition.bound.words.empty()) message += std::string(condition.bound.words) + " ";
    message += Shown(condition.bound.key, *bound) + UnitAfter(condition.input) +
               (bound->estimated ? " (estimated)" : "") + ": no " + std::string(estimate) +
               " can be estimated" + LikelyCause(condition.input, input->value);
    return DomainBreach{condition.input, std::move(message)};
  }
  return std::nullopt;
}

} // namespace soil
