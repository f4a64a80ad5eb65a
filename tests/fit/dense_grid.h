// The yardstick of the fit on sharp and sparse samples: a dense grid over
// the shape, polished within the fit's limits. The grid: alpha in
// [1e-4, 10] /cm and n - 1 in [1e-3, 19], 160 log-spaced steps each,
// theta_r and theta_s solved exactly within 0 <= theta_r <= theta_s <= 1,
// its 4 best cells polished by the bounded solver. A fit is no worse than
// it when its sum of squares is within 1e-6 of the grid's and 1e-13.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "fit/curve_fit.h"
#include "fit/curve_residuals.h"
#include "fit/curve_solver.h"
#include "fit/start_grid.h"

namespace soil::testing {

inline constexpr int kDenseGridSteps = 160;

/// The least sum of squares of the dense grid's 4 best cells, polished.
inline double DenseGridSum(const CurveResiduals& rows) {
  const CurveMask free = {true, true, true, true, false};
  const CurveValues none{};
  std::vector<ShapeScore> cells;
  cells.reserve(kDenseGridSteps * kDenseGridSteps);
  for (int i = 0; i < kDenseGridSteps; ++i) {
    double log_alpha =
        std::log(1e-4) + (std::log(10.0) - std::log(1e-4)) * i / (kDenseGridSteps - 1);
    for (int j = 0; j < kDenseGridSteps; ++j) {
      double n = 1 + std::exp(std::log(1e-3) +
                              (std::log(19.0) - std::log(1e-3)) * j / (kDenseGridSteps - 1));
      cells.push_back(BestAtShape(rows, log_alpha, n, none, free));
    }
  }
  std::partial_sort(
      cells.begin(), cells.begin() + 4, cells.end(),
      [](const ShapeScore& a, const ShapeScore& b) { return a.sum_of_squares < b.sum_of_squares; });
  double best = cells.front().sum_of_squares;
  for (int k = 0; k < 4; ++k) {
    SolvedCurve polished = SolveCurve(rows, cells[static_cast<std::size_t>(k)].values, free);
    if (polished.status != SolveStatus::kFailed) best = std::min(best, polished.sum_of_squares);
  }
  return best;
}

/// The fit of one sample (Wald intervals) against the dense grid.
struct GridComparison {
  CurveFit fit;
  bool compared = false; ///< fitted (a sample not determined is not compared)
  double grid = 0;       ///< the grid's sum, when compared

  bool NoConvergence() const { return fit.problem == FitProblem::kNoConvergence; }
  bool Worse() const {
    return compared && !(fit.weighted_sum_of_squares <= grid * (1 + 1e-6) + 1e-13);
  }
};

inline GridComparison CompareWithTheGrid(std::span<const CurvePoint> points) {
  FitSettings wald;
  wald.intervals = IntervalMethod::kWald;
  GridComparison comparison;
  comparison.fit = FitCurves(points, wald);
  if (comparison.fit.problem != FitProblem::kNone) return comparison;
  comparison.compared = true;
  comparison.grid = DenseGridSum(CurveResiduals(points, 1.0));
  return comparison;
}

} // namespace soil::testing
