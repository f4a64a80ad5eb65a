// The water retention curve of van Genuchten (1980) and the relative
// hydraulic conductivity of Mualem (1976) with it, for suction heads h >= 0
// in cm: with u = (alpha·h)^n and m = 1 - 1/n,
//   Se = (1 + u)^-m, theta = theta_r + (theta_s - theta_r)·Se,
//   Kr = Se^0.5 · [1 - (1 - Se^(1/m))^m]^2, K = Ks·Kr.
// van Genuchten, M. Th. (1980), Soil Sci. Soc. Am. J. 44(5), 892-898.
// Mualem, Y. (1976), Water Resour. Res. 12(3), 513-522.
//
// Everything is computed from log u = n·log(alpha·h), so that neither a
// tiny nor a huge u loses its digits or overflows; at h = 0 the curve is at
// saturation (theta = theta_s, K = Ks) and every slope is 0 but that of
// theta_s. The plot and the fit share these functions.
#pragma once

namespace soil {

/// m = 1 - 1/n, as Mualem's model ties it to n.
constexpr double ShapeM(double n) {
  return 1.0 - 1.0 / n;
}

struct VanGenuchten {
  double theta_r; ///< residual water content (vol/vol)
  double theta_s; ///< saturated (maximum) water content (vol/vol)
  double alpha;   ///< 1 / cm; the file holds the bubbling pressure head 1 / alpha
  double n;       ///< above 1

  double m() const { return ShapeM(n); }
};

/// The curve of the file's values: the bubbling pressure head is 1/alpha.
constexpr VanGenuchten CurveOfFileValues(double theta_r, double theta_s, double bubbling_head,
                                         double n) {
  return {theta_r, theta_s, 1.0 / bubbling_head, n};
}

/// Se = exp(-m·log1p(u)): 1 at h = 0, keeping its digits when u is tiny.
double EffectiveSaturation(const VanGenuchten& curve, double head);

/// theta(h).
double WaterContent(const VanGenuchten& curve, double head);

/// Kr(h), with 1 - (1 - Se^(1/m))^m = -expm1(-m·log1p(1/u)), which keeps its
/// digits at both ends; 1 at h = 0.
double RelativeConductivity(const VanGenuchten& curve, double head);

/// log10 Kr(h), finite wherever Kr underflows to 0 but n > 1; 0 at h = 0.
double Log10RelativeConductivity(const VanGenuchten& curve, double head);

/// K(h) = Ks·Kr(h) in the unit of `saturated_conductivity`; Ks at h = 0.
double Conductivity(const VanGenuchten& curve, double saturated_conductivity, double head);

/// theta(h) and its partial derivatives in theta_r, theta_s, ln alpha and n.
struct WaterContentSlopes {
  double theta;
  double d_theta_r;
  double d_theta_s;
  double d_log_alpha;
  double d_n;
};
WaterContentSlopes WaterContentWithSlopes(const VanGenuchten& curve, double head);

/// log10 Kr(h) and its partial derivatives in ln alpha and n (log10 K adds
/// log10 Ks, whose slope is 1).
struct ConductivitySlopes {
  double log10_kr;
  double d_log_alpha;
  double d_n;
};
ConductivitySlopes Log10RelativeConductivityWithSlopes(const VanGenuchten& curve, double head);

// The same from t = log(alpha·h) instead of h (-inf at h = 0), for callers
// that evaluate many curves at the same heads and hold their logs.

/// log(alpha·h), -inf at h = 0.
double LogScaledHead(double log_alpha, double head);
/// Se at t.
double EffectiveSaturationAt(double n, double log_scaled_head);
/// Se and 1 - Se at t, both to their last digits: where Se > 1/2, 1 - Se
/// as -expm1(-m·log1p(u)) (near saturation 1.0 - Se would cancel to 0) and
/// Se as 1 less it; elsewhere Se as exp(-m·log1p(u)) and 1 - Se as 1 less.
struct Saturation {
  double se;
  double drained; ///< 1 - Se
};
Saturation SaturationAt(double n, double log_scaled_head);
/// The same from m = ShapeM(n) and u = (alpha·h)^n itself, finite and >= 0
/// (0 at h = 0), for callers that hold u as a product of powers: log(1 + u)
/// as log(w)·u/(w - 1) with w = 1 + u (Kahan's form of log1p, within a few
/// units in the last place, for the price of one log), then Se and 1 - Se
/// as SaturationAt.
Saturation SaturationOfPower(double m, double u);
/// The same from u and u^-m = (alpha·h)^(1 - n) (for callers that hold
/// both as products of powers), without logs or exponentials in the tails:
/// where u < 1e-8, 1 - Se = m·u·(1 - (m + 1)/2·u·(1 - (m + 2)/3·u)); where
/// u > 1e8 and u^-m < 1/2, Se = u^-m·(1 - m/u·(1 - (m + 1)/(2u))) (each
/// series to within 1e-24 of its sum); elsewhere SaturationOfPower(m, u).
Saturation SaturationOfPowers(double m, double u, double u_to_minus_m);
/// theta and its slopes at t.
WaterContentSlopes WaterContentWithSlopesAt(const VanGenuchten& curve, double log_scaled_head);
/// log10 Kr at t, as Log10RelativeConductivityWithSlopesAt gives it.
double Log10RelativeConductivityAt(double n, double log_scaled_head);
/// log10 Kr from m = ShapeM(n), u = (alpha·h)^n, finite and at most 1e300
/// (0 at h = 0), and log u: log1p(u) and log1p(1/u) from Kahan's log1p of the
/// smaller of u and 1/u, the bracket's log as log(-expm1(-y)), or log1p(-e^-y)
/// where y > 1; within a few units in the last place of
/// Log10RelativeConductivityAt, for three logs and exponentials instead of
/// five.
double Log10RelativeConductivityOfPower(double m, double u, double log_u);
/// log10 Kr and its slopes at t.
ConductivitySlopes Log10RelativeConductivityWithSlopesAt(double n, double log_scaled_head);

} // namespace soil
