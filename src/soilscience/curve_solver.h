// The local search of the fit: Levenberg–Marquardt from one start, with the
// limits of the parameters kept by a change of variables.
#pragma once

#include "soilscience/curve_parameters.h"
#include "soilscience/curve_residuals.h"

namespace soil {

struct PolishedCurve {
  CurveValues values{};
  int status = 0;         ///< the solver's status (Eigen's LevenbergMarquardtSpace::Status)
  bool converged = false; ///< status 1 to 4 or 6 to 8, and every value and residual finite
  /// The search stopped early because a free value came within its
  /// stopping distance of a limit: hold it there and polish again.
  bool reached_bound = false;
  double sum_of_squares = 0; ///< the weighted sum of squares at `values`
};

/// Minimises the residuals' sum of squares from `start` over the values
/// that `free` marks, holding the others at their values in `start`. The
/// free ones stay within their limits: theta_r in [0, theta_s), theta_s in
/// (theta_r, 1], n in (1, 20); a start on or beyond a limit begins just
/// inside it. The search stops as soon as a free value j comes within
/// stop_within[j] of its limit (theta_r = 0, theta_s = 1, n = 1 or 20). At
/// least one value must be free and residuals.rows() must be at least the
/// number of free values.
PolishedCurve PolishCurve(const CurveResiduals& residuals, const CurveValues& start,
                          const CurveMask& free, const CurveValues& stop_within);

} // namespace soil
