// The Rosetta 3 pedotransfer networks: the van Genuchten parameters and the
// saturated conductivity of a soil from its texture, its bulk density and
// its water contents at 330 cm and 15,000 cm, each with its spread over the
// ensemble of 1000 networks.
//
// Zhang, Y., and M. G. Schaap (2017), Weighted recalibration of the Rosetta
// pedotransfer model with improved estimates of hydraulic parameter
// distributions and summary statistics (Rosetta3), Journal of Hydrology
// 547, 39-53. Schaap, M. G., F. J. Leij and M. Th. van Genuchten (2001),
// Rosetta: a computer program for estimating soil hydraulic parameters
// with hierarchical pedotransfer functions, Journal of Hydrology 251,
// 163-176. The networks' weights are the USDA-ARS's, released under CC0 1.0.
#pragma once

#include <array>
#include <span>

#include "schema/vector_code.h"

namespace soil {

/// The five outputs: theta_r and theta_s (cm3/cm3), log10 alpha (alpha in
/// 1/cm), log10 n and log10 Ks (Ks in cm/day).
enum Rosetta3Output : std::size_t {
  kRosetta3ThetaR,
  kRosetta3ThetaS,
  kRosetta3Log10Alpha,
  kRosetta3Log10N,
  kRosetta3Log10Ks
};

using Rosetta3Values = std::array<double, 5>;

/// The outputs become the file's hydraulic fields, in the order of
/// kHydraulicFields: residual and maximum water content, bubbling pressure
/// head hb = 10^(-log10 alpha) cm, n = 10^(log10 n), and Ks = 10^(log10 Ks)
/// / 86,400 cm/s.

/// The outputs' names in the networks' variables.
inline constexpr std::array<const char*, 5> kRosetta3OutputNames = {
    "theta_r", "theta_s", "log10_alpha", "log10_n", "log10_ks"};

/// What the ensemble says of one sample.
struct Rosetta3Estimate {
  int model = 0;
  // In the networks' variables:
  Rosetta3Values mean{};
  Rosetta3Values standard_deviation{}; ///< with n - 1 in the denominator
  std::array<Rosetta3Values, 5> covariance{};
  Rosetta3Values low{};  ///< the 2.5 % point over the members (type 7)
  Rosetta3Values high{}; ///< the 97.5 % point
  // In the file's units (kHydraulicFields):
  Rosetta3Values value{}; ///< the mapped mean
  /// The mean of the members' values mapped one by one: of alpha (hb =
  /// 1 / that mean), n and Ks; the water contents as `value`.
  Rosetta3Values arithmetic_value{};
  Rosetta3Values value_deviation{}; ///< of the members' values mapped one by one
  Rosetta3Values value_low{};       ///< the mapped 2.5 % and 97.5 % points,
  Rosetta3Values value_high{};      ///< the ends of hb swapped
};

/// Which mean of alpha, n and Ks over the networks an estimate gives: the
/// mean of their logarithms (a geometric mean, the networks' own output
/// mapped), or the mean of the values themselves, as the Python release of
/// Rosetta (0.3) gives by default.
enum class Rosetta3Mean { kGeometric, kArithmetic };

/// The values, in the file's units, that `mean` gives.
const Rosetta3Values& Rosetta3ValueOf(const Rosetta3Estimate& estimate, Rosetta3Mean mean);

/// The number of inputs of model 2 to 5: model + 1.
std::size_t Rosetta3InputCount(int model);

/// The estimate of model `model` (2 to 5) for `inputs`: sand, silt and clay
/// in percent, then as the model takes them the bulk density (g/cm3) and
/// the water contents at 330 cm and 15,000 cm (cm3/cm3). The inputs are
/// not checked: see rosetta3_choice.h. `code` (one this processor runs)
/// changes only the speed: every code gives the same bits.
Rosetta3Estimate EstimateRosetta3(int model, std::span<const double> inputs,
                                  VectorCode code = BestVectorCode());

/// The 2.5 % and 97.5 % points of the values (at least 80), by linear
/// interpolation between order statistics ("type 7", numpy's default):
/// x[k] + f (x[k + 1] - x[k]) at (n - 1) p = k + f, x in ascending order.
/// `mean` and `deviation` only make it faster when they are the values'
/// own: most often the values beyond 1.5 of them from the mean hold both
/// ends, and only those are searched; any other figures give the same
/// points by a search of all.
std::array<double, 2> Rosetta3Interval(std::span<const double> values, double mean,
                                       double deviation);

/// The members' outputs for `inputs`, 5 values per member, member after
/// member.
void Rosetta3Members(int model, std::span<const double> inputs, std::span<double> outputs,
                     VectorCode code = BestVectorCode());

} // namespace soil
