// The local search of the fit: the bounded least-squares solver from one
// start, on the curve's values within their limits.
#pragma once

#include "soilscience/bounded_least_squares.h"
#include "soilscience/curve_parameters.h"
#include "soilscience/curve_residuals.h"

namespace soil {

struct SolvedCurve {
  CurveValues values{};
  /// The values that were free and ended on a limit, held there
  /// (theta_r = 0, theta_s = 1, n = 1 or 20).
  CurveMask at_bound{};
  SolveStatus status = SolveStatus::kFailed;
  double sum_of_squares = 0; ///< the weighted sum of squares at `values`
};

/// Minimises the residuals' sum of squares from `start` over the values
/// that `free` marks, holding the others at their values in `start`, with
/// 0 <= theta_r <= theta_s <= 1 and n in [1, 20] (the limits and stopping
/// distances of kParameterForms; theta_r as its share of theta_s when both
/// are free). At least one value must be free and residuals.rows() must be
/// at least the number of free values.
SolvedCurve SolveCurve(const CurveResiduals& residuals, const CurveValues& start,
                       const CurveMask& free);

/// The best of SolveCurve from the `starts` best shapes of the coarse grid
/// (CoarseStarts), each followed, when theta_r and theta_s (and log10 Ks)
/// solved exactly for its shape fit better, by at most two more solves from
/// those; a failed status when every start failed.
SolvedCurve SolveFromGrid(const CurveResiduals& residuals, const CurveValues& held,
                          const CurveMask& free, std::size_t starts);

/// SolveCurve and the same exact steps from one start.
SolvedCurve SolveFrom(const CurveResiduals& residuals, const CurveValues& start,
                      const CurveMask& free);

} // namespace soil
