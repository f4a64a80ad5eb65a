// Where the fit starts. For fixed alpha and n the retention curve is linear
// in theta_r and theta_s (theta = theta_r·(1 - Se) + theta_s·Se), and log10
// Ks is a plain offset of log10 Kr; a grid over log alpha and log(n - 1)
// with those solved exactly therefore scores each shape at its best, and
// its lowest local minima are the starts that the solver polishes.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "fit/curve_parameters.h"
#include "fit/curve_residuals.h"
#include "science/van_genuchten.h"

namespace soil {

/// theta_r and theta_s minimising sum c_i²·(theta_i - theta_r·(1 - Se_i) -
/// theta_s·Se_i)², with 1 - Se_i as SaturationAt gives it, within 0 <= theta_r <= theta_s <= 1; a
/// held one keeps its value (and the other stays within its limits around it).
/// c_i are the rows' `scales` (CurveResiduals::theta_scales), 1 when none are given.
struct ContentPair {
  double theta_r;
  double theta_s;
};
ContentPair FitWaterContents(std::span<const Saturation> saturations, std::span<const double> theta,
                             std::optional<double> held_r, std::optional<double> held_s,
                             std::span<const double> scales = {});

/// The sums of the normal equations of c·theta = theta_r·c·a + theta_s·c·b,
/// a = 1 - Se, b = Se, over the rows; and FitWaterContents from them, for
/// callers that keep the sums of a shape and vary the held values.
struct ContentSums {
  double aa = 0, ab = 0, bb = 0, at = 0, bt = 0;

  /// The sum of squares at (r, s), less the constant sum of theta².
  double Score(double r, double s) const {
    return aa * r * r + 2 * ab * r * s + bb * s * s - 2 * (at * r + bt * s);
  }
};
ContentSums SumsOf(std::span<const Saturation> saturations, std::span<const double> theta,
                   std::span<const double> scales = {});
ContentPair FitWaterContents(const ContentSums& sums, std::optional<double> held_r,
                             std::optional<double> held_s);

/// The values at ln alpha and n that fit best: theta_r and theta_s by
/// FitWaterContents, log10 Ks the mean offset of the conductivity rows, each
/// unless `free` says it is held at its value in `held`; and the weighted sum
/// of squares there.
struct ShapeScore {
  CurveValues values;
  double sum_of_squares;
};
ShapeScore BestAtShape(const CurveResiduals& residuals, double log_alpha, double n,
                       const CurveValues& held, const CurveMask& free);

/// The heads the grid puts a step at or beside, as logs, rising: every
/// distinct head above 0 of the water contents, or where there are more
/// than kMostStepHeads of them, at most that many spread over them, half
/// by rank (so that a range where the points crowd has its share) and half
/// evenly in log head between the wettest and the driest (so that a few
/// points far from the rest have theirs).
inline constexpr std::size_t kMostStepHeads = 64;
std::vector<double> StepLogHeads(const CurveResiduals& residuals);

/// Whether ln alpha lies within its limits, those of the bubbling pressure
/// head (kParameterForms).
inline bool WithinAlphaLimits(double log_alpha) {
  const ParameterForm& form = kParameterForms[kLogAlpha];
  return form.lower <= log_alpha && log_alpha <= form.upper;
}

/// The coarse grid's axes, rising: ln alpha at 12 log-spaced steps of
/// alpha from 10^-4.5 to 10 /cm and one between each two neighbouring heads
/// of StepLogHeads, those within WithinAlphaLimits; n with n - 1 at 12
/// log-spaced steps from 0.001 to 19.
std::vector<double> GridLogAlphas(std::span<const double> step_log_heads);
inline std::vector<double> GridLogAlphas(const CurveResiduals& residuals) {
  return GridLogAlphas(StepLogHeads(residuals));
}
std::vector<double> GridNs();

/// The starts: the `count` lowest local minima of the coarse grid (the axes
/// of GridLogAlphas and GridNs), best first, then the best shape of every
/// other column of n from the sharpest, three of them, the sharpest with
/// alpha also at each of StepLogHeads and a twentieth and a tenth of a
/// decade either side of it (within WithinAlphaLimits); alpha and n keep
/// their values in `held` when `free` holds them.
std::vector<CurveValues> CoarseStarts(const CurveResiduals& residuals, const CurveValues& held,
                                      const CurveMask& free, std::size_t count);

} // namespace soil
