// How far measured soils lie from what each Rosetta 3 model predicts: the
// root mean square errors that its authors published for the water
// contents it predicts and for log10 Ks. They, not the ensemble's own
// spread (which tells how well the networks know their mean, about 0.01 in
// theta_s for a loam), are what a file's values may be held against.
#pragma once

#include <array>
#include <string_view>

namespace soil {

struct Rosetta3PredictionError {
  int model;
  double water_content; ///< RMSE of the water contents (cm3/cm3)
  double log10_ks;      ///< RMSE of log10 Ks (Ks in any unit)
  bool published;       ///< false: the figures are another model's (see `source`)
  std::string_view source;
};

/// Models 2 and 5: Zhang, Y., and M. G. Schaap, "Improved Rosetta
/// pedotransfer estimation of hydraulic properties and their covariance",
/// AGU Fall Meeting 2014, abstract H53B-0862, for the weighted models that
/// became Rosetta 3 (Zhang and Schaap, 2017, Journal of Hydrology 547,
/// 39-53). The paper's figures for models 3 and 4 could not be verified
/// here, so those models take model 2's: the larger errors, which give
/// fewer notes.
inline constexpr std::array<Rosetta3PredictionError, 4> kRosetta3PredictionErrors = {{
    {2, 0.072, 0.722, true, "Zhang and Schaap, AGU Fall Meeting 2014, H53B-0862"},
    {3, 0.072, 0.722, false, "model 2's figures (those of model 3 not verified)"},
    {4, 0.072, 0.722, false, "model 2's figures (those of model 4 not verified)"},
    {5, 0.039, 0.594, true, "Zhang and Schaap, AGU Fall Meeting 2014, H53B-0862"},
}};

/// The errors of `model` (2 to 5).
constexpr const Rosetta3PredictionError& Rosetta3PredictionErrorOf(int model) {
  return kRosetta3PredictionErrors.at(static_cast<std::size_t>(model - 2));
}

} // namespace soil
