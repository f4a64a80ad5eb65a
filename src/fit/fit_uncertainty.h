// How sure a fit is, on each value's interval scale (kParameterForms):
// theta_r, theta_s, the bubbling pressure head hb = 1/alpha (cm), n, and Ks
// as log10 Ks.
#pragma once

#include <array>
#include <optional>

#include "fit/curve_parameters.h"
#include "fit/curve_residuals.h"

namespace soil {

struct CurveUncertainty {
  /// False when the Jacobian at the optimum is rank-deficient (its columns,
  /// scaled to unit length, are dependent to within kRankTolerance): then
  /// nothing below is set.
  bool identifiable = false;
  /// When it is not: the parameter whose column depends on those before it
  /// (in the QR's pivot order), the first one found.
  std::optional<std::size_t> dependent;
  /// s²·(JᵀJ)⁻¹ on its diagonal, square-rooted, for each free parameter.
  std::array<std::optional<double>, kCurveParameterCount> standard_errors{};
  /// value ± t·standard error, t the 97.5% quantile of Student's t for the
  /// degrees of freedom; on the interval scale (log10 Ks), not clipped.
  std::array<std::optional<std::array<double, 2>>, kCurveParameterCount> intervals{};
  /// (JᵀJ)⁻¹ scaled to a unit diagonal, between free parameters; s² plays no
  /// part, so exact data gives numbers too.
  std::array<std::array<std::optional<double>, kCurveParameterCount>, kCurveParameterCount>
      correlations{};
};

/// Scaled columns whose QR has a diagonal element below this share of the
/// largest are taken as dependent.
inline constexpr double kRankTolerance = 1e-9;

/// The uncertainty of the fit at `values` over the parameters `free` marks,
/// with s² = sum of squares / degrees_of_freedom (> 0). The covariance comes
/// from a QR of the Jacobian with its columns scaled to unit length, never
/// from inverting JᵀJ.
CurveUncertainty EstimateUncertainty(const CurveResiduals& residuals, const CurveValues& values,
                                     const CurveMask& free, int degrees_of_freedom);

} // namespace soil
