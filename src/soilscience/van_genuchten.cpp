#include "soilscience/van_genuchten.h"

#include <cmath>

namespace soil {

double ScaledSuction(const VanGenuchten& curve, double head) {
  if (head <= 0) return 0.0;
  return std::exp(curve.n * std::log(curve.alpha * head));
}

double EffectiveSaturation(const VanGenuchten& curve, double head) {
  return std::exp(-curve.m() * std::log1p(ScaledSuction(curve, head)));
}

double WaterContent(const VanGenuchten& curve, double head) {
  return curve.theta_r + (curve.theta_s - curve.theta_r) * EffectiveSaturation(curve, head);
}

double RelativeConductivity(const VanGenuchten& curve, double head) {
  double u = ScaledSuction(curve, head);
  if (u == 0) return 1.0;
  double m = curve.m();
  double root_se = std::exp(-0.5 * m * std::log1p(u));
  double bracket = -std::expm1(-m * std::log1p(1.0 / u));
  return root_se * bracket * bracket;
}

} // namespace soil
