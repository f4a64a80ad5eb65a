// The water retention curve of van Genuchten (1980) and the relative
// hydraulic conductivity of Mualem (1976) with it, for suction heads h >= 0
// in cm: with u = (alpha·h)^n and m = 1 - 1/n,
//   Se = (1 + u)^-m, theta = theta_r + (theta_s - theta_r)·Se,
//   Kr = Se^0.5 · [1 - (1 - Se^(1/m))^m]^2.
// van Genuchten, M. Th. (1980), Soil Sci. Soc. Am. J. 44(5), 892-898.
// Mualem, Y. (1976), Water Resour. Res. 12(3), 513-522.
#pragma once

namespace soil {

struct VanGenuchten {
  double theta_r; ///< residual water content (vol/vol)
  double theta_s; ///< saturated (maximum) water content (vol/vol)
  double alpha;   ///< 1 / cm; the file holds the bubbling pressure head 1 / alpha
  double n;       ///< above 1

  double m() const { return 1.0 - 1.0 / n; }
};

/// u = (alpha·h)^n; 0 at h = 0.
double ScaledSuction(const VanGenuchten& curve, double head);

/// Se = exp(-m·log1p(u)): 1 at h = 0, keeping its digits when u is tiny.
double EffectiveSaturation(const VanGenuchten& curve, double head);

/// theta(h).
double WaterContent(const VanGenuchten& curve, double head);

/// Kr(h), with 1 - (1 - Se^(1/m))^m = -expm1(-m·log1p(1/u)), which keeps its
/// digits at both ends; 1 at h = 0.
double RelativeConductivity(const VanGenuchten& curve, double head);

} // namespace soil
