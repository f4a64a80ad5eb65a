// One point of a profile: the least sum of squares with one value held and
// the others fitted again. For a fixed shape (alpha and n) theta_r and
// theta_s follow in closed form (FitWaterContents) and log10 Ks as the mean
// offset of the conductivity rows (BestAtShape), so only the free shape
// values are searched:
//   - none (both held): the closed form alone;
//   - one (the profile of alpha or n, or a shape value held by the user): a
//     one-dimensional search from a coarse grid over it and from the last
//     point, each polished by Brent's method within a grid cell;
//   - both (the profiles of theta_r, theta_s and Ks): the bounded
//     least-squares solver of the curve (SolveFrom) from the last point (or
//     from the shape on the line through the last two points', when that
//     scores lower), and from the lowest cells of a coarse grid over the
//     shape unless they lie in the basin where that search ended: next to
//     it, or their solve at the last point (at an end's first point: at the
//     other end's first) ended at that point's end and no ridge lies
//     between. The grid's sums (ShapeCells) do not depend on the held value,
//     so they are computed once per fit.
// A root search between two close points searches near the last point
// inside alone (Near); the point that ends it is searched more widely
// (Verify).
#pragma once

#include <cstddef>
#include <vector>

#include "fit/curve_parameters.h"
#include "fit/curve_residuals.h"
#include "fit/start_grid.h"

namespace soil {

/// The coarse grid over log alpha and log(n - 1) with, for each shape, the
/// sums that give its best theta_r, theta_s and log10 Ks for any held values
/// without evaluating the curve again. Computed on first use.
class ShapeCells {
public:
  explicit ShapeCells(const CurveResiduals& residuals) : residuals_(residuals) {}

  struct Cell {
    double log_alpha;
    double n;
    ContentSums contents;
    double offset_sum;        ///< of log10 K - log10 Kr over the conductivity points
    double offset_square_sum; ///< of its squares, over the points
  };

  /// The grid, row by row in log alpha, columns() cells a row (columns()
  /// and NSpacing() once it is built).
  const std::vector<Cell>& cells();
  std::size_t columns() const;
  /// The spacing of the grid along each axis at a cell: the wider gap to a
  /// neighbour, in ln alpha and in log(n - 1).
  double AlphaSpacing(std::size_t row);
  double NSpacing() const;

  /// The weighted sum of squares at a cell with the values `free` does not
  /// mark held at their values in `held`, and those values.
  double ScoreOf(const Cell& cell, const CurveValues& held, const CurveMask& free,
                 CurveValues& values) const;

private:
  void Build();

  const CurveResiduals& residuals_;
  std::vector<double> log_alphas_;
  std::vector<Cell> cells_;
  std::size_t n_steps_ = 0;
  double theta_square_sum_ = 0;
  bool built_ = false;
};

/// The least sum of squares, along one profile, with the value at `j` held
/// and those of `free` fitted again; each point starts from the last.
class ProfilePoint {
public:
  ProfilePoint(const CurveResiduals& residuals, ShapeCells& cells, const CurveValues& best,
               const CurveMask& free, std::size_t j);

  /// The least weighted sum of squares with value j at `value` (in the fit's
  /// variable); infinite when no fit there is finite.
  double At(double value);

  /// The same searched more widely, as an end of an interval is checked,
  /// from `start` in place of the last point: with one shape value free,
  /// from every local minimum of its axis; with both, from the grid's
  /// lowest local minima, the best cells of three columns of n and the
  /// fit's values too, each screened by a short search and those that end
  /// near the lowest searched on. The next point starts from where it
  /// ended.
  double Verify(double value, const CurveValues& start);

  /// The least near `start` alone, in its basin: the point's search from
  /// `start` (in place of the last point) without the grid's starts; for
  /// the steps of a root search close to its points, whose end Verify
  /// checks.
  double Near(double value, const CurveValues& start);

  /// The values where the last point's search ended.
  const CurveValues& values() const { return warm_; }

  /// Starts the next point from the fit's values again, as at the start of
  /// a profile's other end, with the cells joined at the first point.
  void Restart();

private:
  double OneShape(CurveValues held, std::size_t k);
  double BothShapes(const CurveValues& held);
  double WideBothShapes(const CurveValues& held);
  /// Whether no shape on the line from `cell` (of sum `cell_sum`) to `end`
  /// scores above the cell, at the points kRidgeChecks.
  bool NoRidgeBetween(const ShapeCells::Cell& cell, double cell_sum, const CurveValues& end,
                      const CurveValues& held) const;

  const CurveResiduals& residuals_;
  ShapeCells& cells_;
  std::size_t j_;
  CurveValues best_;
  CurveValues warm_;
  /// The point before the last, when there is one since the last Restart.
  CurveValues previous_{};
  bool has_previous_ = false;
  CurveMask free_;
  /// The grid's cells whose solve at the last point ended where that
  /// point's search did.
  std::vector<std::size_t> joined_;
  /// Those of the first point, next to the fit's values as the first point
  /// after a Restart is.
  std::vector<std::size_t> joined_first_;
  bool restarted_ = false;
  bool thorough_ = false; ///< within Verify
  bool near_ = false;     ///< within Near
  /// The grid's axis of the one free shape value, once it is built.
  std::vector<double> axis_;
};

} // namespace soil
