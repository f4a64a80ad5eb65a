// Profile-likelihood intervals: the values p of one parameter whose best
// fit with p held, the others fitted again, has a sum of squares within
// SSE_min·(1 + F(0.95; 1, dof) / dof) (Venzon and Moolgavkar 1988; Bates
// and Watts 1988, ch. 6). Inside the parameter's domain by construction,
// and closed where they reach one of its limits or a practical cap of a
// value without limits (Ks); an estimate beyond such a cap is searched
// from, as far beyond it as the caps lie apart.
#pragma once

#include <array>
#include <optional>

#include "fit/curve_parameters.h"
#include "fit/curve_residuals.h"
#include "fit/profile_point.h"

namespace soil {

struct ProfileInterval {
  std::array<double, 2> interval{}; ///< in the file's form
  bool one_sided = false;           ///< closed at a limit or a practical cap
  bool upper_limit_not_identified = false;
};

/// The largest sum of squares within the 95% interval, for a fit of
/// minimum `sum_of_squares` with `degrees_of_freedom` (> 0).
double ProfileThreshold(double sum_of_squares, int degrees_of_freedom);

/// The 95% profile interval of parameter j of the fit at `best`, whose
/// estimated parameters `estimated` marks (j among them: free, or fitted at
/// its limit). `threshold` is that of ProfileThreshold; `cells` the grid of
/// the fit's residuals, shared by its profiles; `wald` the Wald interval on
/// the parameter's interval scale (ParameterForm::interval), if it has one,
/// where the search for each end first looks. Each profile point is the
/// least sum of squares of ProfilePoint.
ProfileInterval ProfileIntervalOf(const CurveResiduals& residuals, ShapeCells& cells,
                                  const CurveValues& best, const CurveMask& estimated,
                                  std::size_t j, double threshold,
                                  const std::optional<std::array<double, 2>>& wald);

} // namespace soil
