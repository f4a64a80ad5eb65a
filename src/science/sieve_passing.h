// The percent of a soil passing the #200 sieve (0.075 mm) from its
// texture, by log-linear interpolation of the cumulative particle-size
// curve between two sizes whose passing shares the texture gives. Nemes,
// A., J. H. M. Woesten, A. Lilly and J. H. Oude Voshaar (1999), Evaluation
// of different procedures to interpolate particle-size distributions to
// achieve compatibility within soil databases, Geoderma 90, 187-202,
// compared this interpolation with three others: it is the least accurate
// of the four, and the only one that two points of the curve allow.
#pragma once

#include <string_view>

namespace soil {

/// The short citation the estimates name.
inline constexpr std::string_view kSievePassingSource = "Nemes et al. (1999)";

/// The sizes of the curve, in mm: the #200 sieve's opening (ASTM E11), the
/// USDA limits of silt and sand, and the upper limit of very fine sand.
inline constexpr double kSieve200Opening = 0.075;
inline constexpr double kSiltLimit = 0.05;
inline constexpr double kSandLimit = 2.0;
inline constexpr double kVeryFineSandLimit = 0.10;

/// The percent passing 0.075 mm of a texture in percent (sand + silt +
/// clay = 100): silt + clay + sand ln(0.075/0.05) / ln(2/0.05).
double PassingSieve200(double sand, double silt, double clay);

/// The same with the very fine sand (0.05-0.10 mm, percent of the soil)
/// measured: silt + clay + very fine sand ln(0.075/0.05) / ln(0.10/0.05).
double PassingSieve200OfVeryFineSand(double silt, double clay, double very_fine_sand);

} // namespace soil
