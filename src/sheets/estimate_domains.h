// The inputs each estimator of material_estimates.h can work from, as data:
// a row per estimator, a condition per input, each bound a number or the
// value of another input. An estimate is made only when every condition
// holds; otherwise the breach is named, with its likely cause.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace soil {

enum class DomainRelation { kAbove, kAtLeast, kBelow, kAtMost };

/// What an input is compared with: another input's value when `key` is not
/// empty, or `value`; `words` name it in a message ("the intrinsic
/// density").
struct DomainBound {
  double value = 0.0;
  std::string_view key;
  std::string_view words;
};

/// One condition on one input, a material key or a lab input;
/// `input_words` name an input that is no field in a message ("dry Munsell
/// value"), where its key does not.
struct DomainCondition {
  std::string_view input;
  DomainRelation relation;
  DomainBound bound;
  std::string_view input_words = {};
};

/// The estimators, each with the domain of its inputs.
enum class EstimatorId {
  kSolidsFromDensities,  ///< solids fraction = bulk density / intrinsic density
  kSolidsFromPorosity,   ///< solids fraction = 1 - porosity
  kPorosityFromSolids,   ///< porosity = 1 - solids fraction
  kBulkFromSolids,       ///< bulk density = solids fraction x intrinsic density
  kJohansen,             ///< dry thermal conductivity from the dry (bulk) density
  kClassMaximumWater,    ///< maximum water content: class average, at most the porosity
  kClassResidualWater,   ///< residual water content: class average, below the maximum
  kRosettaMaximumWater,  ///< maximum water content: Rosetta 3, at most the porosity
  kRosettaResidualWater, ///< residual water content: Rosetta 3, below the maximum
  kPostAlbedo,           ///< albedo from the dry colour's Munsell value
  kSpecificHeat,         ///< specific heat from the quartz content and the organic fraction
  kPassing200,           ///< percent passing #200 from the texture or the very fine sand
};

struct EstimatorDomain {
  EstimatorId estimator;
  std::span<const DomainCondition> conditions;
};

/// Every estimator's domain, in the order of EstimatorId.
std::span<const EstimatorDomain> EstimatorDomains();

/// The key the class averages' residual water content goes by as a bound.
inline constexpr std::string_view kClassResidualKey = "class:residual_water_content";
/// The key the Rosetta 3 residual water content goes by as a bound.
inline constexpr std::string_view kRosettaResidualKey = "rosetta3:residual_water_content";
/// The key the mineral fraction of the solids (1 less the organic
/// fraction) goes by as a bound.
inline constexpr std::string_view kMineralFractionKey = "solids:minerals";
/// The key the sand in percent goes by as a bound.
inline constexpr std::string_view kSandPercentKey = "sand:percent";

/// An input's value as an estimator sees it.
struct InputValue {
  double value;
  bool estimated = false; ///< estimated from what is given (a default is not marked)
};

/// The value of a key, empty when the material has none.
using InputLookup = std::function<std::optional<InputValue>(std::string_view key)>;

/// The first condition of `estimator`'s domain that the inputs break (a
/// condition on an input, or with a bound, that has no value is not
/// tested): the input's key and the message, which names the input, the
/// domain, what cannot be estimated (`estimate`, "porosity") and a likely
/// cause, e.g. "bulk density 2.9 g/cm3 is not below the intrinsic density
/// 2.65 g/cm3: no porosity can be estimated".
struct DomainBreach {
  std::string_view input;
  std::string message;
};
std::optional<DomainBreach> FirstBreach(EstimatorId estimator, std::string_view estimate,
                                        const InputLookup& lookup);

} // namespace soil
