// The local search of the fit: the bounded least-squares solver from one
// start, on the curve's values within their limits.
#pragma once

#include <cmath>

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
  bool known = false;        ///< stopped in a basin that settings.known holds
};

/// The basins of the curves `ends` (none free but those `free` marks):
/// a point within kSameBasin of one, and not below it, lies in its basin.
/// ln alpha, log(n - 1) and log10 Ks within 0.05, theta_r and theta_s
/// within 0.005: far closer than two minima of a sharp curve lie (a step
/// beside each of two heads), and than a search screened from another
/// start ends apart from one in the same basin.
struct SameBasin {
  double log_alpha = 5e-2;
  double log_n_minus_one = 5e-2;
  double content = 5e-3;
  double log10_ks = 5e-2;
};
inline constexpr SameBasin kSameBasin{};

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
/// and its column starts (CoarseStarts), each screened by kScreeningSearch
/// and stopped where it enters the basin where an earlier one ended
/// (kSameBasin), and then SolveFrom by kFinishingSearch from the best of
/// them and from those that ended within 1e-4 of its sum (one of those
/// only where it ends lower by more than 1e-9 of the sum); a failed status
/// when every start failed.
SolvedCurve SolveFromGrid(const CurveResiduals& residuals, const CurveValues& held,
                          const CurveMask& free, std::size_t starts);

/// Whether two solves ended at the same shape: ln alpha within 1e-4 and
/// n - 1 within 1e-4 of b's.
inline constexpr double kSameEnd = 1e-4;
inline bool SameEnd(const CurveValues& a, const CurveValues& b) {
  return std::abs(a[kLogAlpha] - b[kLogAlpha]) <= kSameEnd &&
         std::abs(a[kShapeN] - b[kShapeN]) <= kSameEnd * (b[kShapeN] - kLowestN);
}

/// SolveCurve from one start, followed, when theta_r and theta_s (and
/// log10 Ks) solved exactly for the shape it found fit better, by at most
/// two more solves from those.
SolvedCurve SolveFrom(const CurveResiduals& residuals, const CurveValues& start,
                      const CurveMask& free, const SearchSettings& settings = {});

} // namespace soil
