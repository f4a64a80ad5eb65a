// Estimates of the values a material lacks, from the values it has: the
// texture class from sand, silt and clay, the densities from each other,
// the hydraulic parameters from the Rosetta 3 networks (or the class
// averages of the literature), the quartz content from the class averages,
// the dry thermal conductivity from the dry density, the specific heat
// from the quartz content and the organic fraction, the percent passing
// #200 from the texture, the albedo from the dry colour; and the
// emissivity a default.
// Each estimate carries the comment that names its source.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "schema/material_fields.h"
#include "science/rosetta3.h"
#include "science/rosetta3_choice.h"
#include "science/texture_class.h"

namespace soil {

/// What is known of a material: the value of each record (fields[n - 1] is
/// record n; the classification as a number, the name's slot unused), and
/// the texture class of its sand, silt and clay when all three are known.
struct KnownMaterial {
  std::array<std::optional<double>, kRecordCount> values;
  std::optional<TextureClass> texture;
  /// Sand, silt and clay in percent, when they make a valid texture.
  std::optional<std::array<double, 3>> texture_percent;
  /// The water contents at 330 cm and 15,000 cm suction (cm3/cm3), lab
  /// inputs of the networks.
  std::optional<double> theta_33;
  std::optional<double> theta_1500;
  /// The very fine sand (0.05-0.10 mm) in percent of the soil, a lab input.
  std::optional<double> very_fine_sand;
  /// The Munsell value of the dry colour, a lab input.
  std::optional<double> munsell_dry_value;
};

/// Where the five hydraulic parameters come from.
enum class HydraulicEstimator {
  kRosetta3,      ///< the Rosetta 3 networks, by the best model for the inputs given
  kClassAverages, ///< the class averages of Carsel and Parrish (1988)
};

struct EstimateOptions {
  HydraulicEstimator estimator = HydraulicEstimator::kRosetta3;
  bool with_sd = false; ///< the networks' standard deviation in each comment
  /// The networks' mean of alpha, n and Ks; the comments name the
  /// arithmetic one.
  Rosetta3Mean rosetta_mean = Rosetta3Mean::kGeometric;
};

struct Estimate {
  double value;
  std::string comment; ///< "!estimate: ..." or "!default: ...", naming the source
};

/// The particle density assumed when none is given (g/cm^3).
inline constexpr double kDefaultIntrinsicDensity = 2.65;

/// The longwave emissivity of bare soil assumed with estimates: no
/// published formula gives it from the texture, and land-surface models
/// take one value. Lawrence, D., et al. (2018), Technical Description of
/// version 5.0 of the Community Land Model (CLM), NCAR, section Longwave
/// Fluxes: 0.96 for soil (0.97 for glacier and snow).
inline constexpr double kDefaultEmissivity = 0.96;

using Estimates = std::array<std::optional<Estimate>, kRecordCount>;

/// Why an estimate that is needed cannot be made: its inputs are outside
/// the estimator's domain (estimate_domains.h). `key` is the given value at
/// fault (the one an estimated input was made from).
struct EstimateRefusal {
  std::string key;
  std::string message;
};

/// The Rosetta 3 model a material gets and the inputs it gives the
/// networks: its texture in percent, and as the model takes them its bulk
/// density, theta_33 and theta_1500. The one choice of estimate and
/// replies --estimate.
struct Rosetta3Pick {
  Rosetta3Choice choice;
  std::vector<double> inputs;
};

/// The model with the most valid inputs for `known` (which has a valid
/// texture), or `model` when one is forced; why the material cannot have
/// the forced model instead.
std::variant<Rosetta3Pick, std::string> PickRosetta3(const KnownMaterial& known,
                                                     std::optional<int> model = std::nullopt);

/// The porosity the estimates work with: the one known, or the one they
/// estimate from the solids fraction or the densities (the intrinsic
/// density kDefaultIntrinsicDensity where none is known); nothing where
/// none is known, or the densities are outside their estimators' domains.
std::optional<double> PorosityOf(const KnownMaterial& known);

/// The maximum water content of an estimator, held to the porosity where
/// that is below it: the pores hold at most their volume.
constexpr double HeldToPorosity(double maximum, std::optional<double> porosity) {
  return porosity && *porosity < maximum ? *porosity : maximum;
}

/// An estimate for each record that `known` lacks and that can be
/// estimated; nothing for the others, and for the records it has. Refused
/// when an estimator's inputs are outside its domain; an estimate is never
/// outside its field's range.
std::variant<Estimates, EstimateRefusal> EstimateMissing(const KnownMaterial& known,
                                                         const EstimateOptions& options);

} // namespace soil
