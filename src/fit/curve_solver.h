// The local search of the fit: the bounded least-squares solver from one
// start, on the curve's values within their limits.
#pragma once

#include "fit/bounded_least_squares.h"
#include "fit/curve_parameters.h"
#include "fit/curve_residuals.h"

namespace soil {

struct SolvedCurve {
  CurveValues values{};
  /// The values that were free and ended on a limit, held there
  /// (theta_r = 0, theta_s = 1, hb = 1e-3 or 1e6 cm, n = 1 or 20).
  CurveMask at_bound{};
  SolveStatus status = SolveStatus::kFailed;
  double sum_of_squares = 0; ///< the weighted sum of squares at `values`
};

/// Minimises the residuals' sum of squares from `start` over the values
/// that `free` marks, holding the others at their values in `start`, with
/// 0 <= theta_r <= theta_s <= 1, hb in [1e-3, 1e6] cm and n in [1, 20] (the
/// limits and stopping distances of kParameterForms; theta_r as its share
/// of theta_s when both are free). At least one value must be free and
/// residuals.rows() must be at least the number of free values.
SolvedCurve SolveCurve(const CurveResiduals& residuals, const CurveValues& start,
                       const CurveMask& free, const SearchSettings& settings = {});

/// How the starts of the coarse grid are screened, and how far the best of
/// them is then searched: a few dozen evaluations tell the basins apart,
/// and the one search that goes on may creep along a flat valley (where
/// theta_s or the step of a sharp curve trades against alpha) until a step
/// gains less than 1e-15 of the sum.
inline constexpr SearchSettings kScreeningSearch{30, 1e-10};
inline constexpr SearchSettings kFinishingSearch{kMostEvaluations, 1e-15};

/// The best of SolveFrom from the `starts` best shapes of the coarse grid
/// and its column starts (CoarseStarts), each screened by kScreeningSearch,
/// and then SolveFrom by kFinishingSearch from the best of them; a failed
/// status when every start failed.
SolvedCurve SolveFromGrid(const CurveResiduals& residuals, const CurveValues& held,
                          const CurveMask& free, std::size_t starts);

/// SolveCurve from one start, followed, when theta_r and theta_s (and
/// log10 Ks) solved exactly for the shape it found fit better, by at most
/// two more solves from those.
SolvedCurve SolveFrom(const CurveResiduals& residuals, const CurveValues& start,
                      const CurveMask& free, const SearchSettings& settings = {});

} // namespace soil
