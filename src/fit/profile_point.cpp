#include "fit/profile_point.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include <boost/math/tools/minima.hpp>

#include "fit/curve_solver.h"

namespace soil {

namespace {

// The grid is the start grid's (GridLogAlphas, GridNs); a free n is
// searched within its span, n - 1 from 0.001 to 19.
const double kLowestLogNMinusOne = std::log(GridNs().front() - kLowestN);
const double kHighestLogNMinusOne = std::log(GridNs().back() - kLowestN);
// A free ln alpha is searched within its limits, those of the fit.
const double kLowestLogAlpha = kParameterForms[kLogAlpha].lower;
const double kHighestLogAlpha = kParameterForms[kLogAlpha].upper;

// How many of the grid's lowest local minima each point starts from.
constexpr std::size_t kGridStarts = 2;
// A point that an end is checked by (Verify) with both shape values free
// starts from the best cells of this many columns of n too, and screens
// its starts by searches this short, going on from those within this
// factor of the lowest.
constexpr std::size_t kColumnStarts = 3;
constexpr SearchSettings kWideScreening{10, 1e-10};
constexpr double kWorthFinishing = 1.2;
// The same over one shape value, whose axis has more, narrower local minima
// (a step at each head).
constexpr std::size_t kLineStarts = 3;
// Brent's method to half the digits of a double (the least sum of squares
// is flat to the rest), in at most this many steps.
constexpr int kBrentBits = std::numeric_limits<double>::digits / 2;
constexpr std::uintmax_t kMostBrentSteps = 60;
// A least within this share of its window's width from an end that is not
// the scale's limit moves the window on past that end, twice as wide, at
// most this many times.
constexpr double kAtWindowEnd = 1e-3;
constexpr int kMostWindowMoves = 16;
// The window around the last point's shape, as a share of the grid's
// spacing on each side.
constexpr double kWarmWindow = 0.1;
// Steps of the axis this close in ln alpha are one.
constexpr double kSameStep = 1e-9;

// Where on the line from a cell to an end the ridge check scores the shape.
constexpr std::array<double, 3> kRidgeChecks{0.25, 0.5, 0.75};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A search over one free shape value k: ln alpha as it is, n as log(n - 1).
double ScaleOf(std::size_t k, double value) {
  return k == kShapeN ? std::log(value - kLowestN) : value;
}
double ValueOf(std::size_t k, double scale) {
  return k == kShapeN ? kLowestN + std::exp(scale) : scale;
}

// The grid's axis of k, rising, on its scale; for ln alpha a step at each
// of the step heads as well (the best sharp curve often has its step on a
// head, in a dip narrower than the grid's cells).
std::vector<double> AxisOf(std::size_t k, const CurveResiduals& residuals) {
  if (k == kLogAlpha) {
    std::vector<double> steps = StepLogHeads(residuals);
    std::vector<double> axis = GridLogAlphas(steps);
    for (double log_head : steps)
      if (WithinAlphaLimits(-log_head)) axis.push_back(-log_head);
    std::sort(axis.begin(), axis.end());
    axis.erase(std::unique(axis.begin(), axis.end(),
                           [](double a, double b) { return b - a <= kSameStep; }),
               axis.end());
    return axis;
  }
  std::vector<double> axis = GridNs();
  for (double& n : axis)
    n = ScaleOf(kShapeN, n);
  return axis;
}

// The lowest sum seen, and its values.
struct Lowest {
  double sum = kInfinity;
  CurveValues values{};

  void Offer(double s, const CurveValues& v) {
    if (s < sum) {
      sum = s;
      values = v;
    }
  }
};

// The `most` lowest of the grid's local minima, no higher than any of
// their eight neighbours, and of the lowest step-like shape (largest n),
// whose sum is flat between heads; lowest first.
std::vector<std::size_t> LowestMinima(const std::vector<double>& sums, std::size_t columns,
                                      std::size_t most) {
  const std::size_t rows = sums.size() / columns;
  std::vector<std::size_t> minima;
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t col = 0; col < columns; ++col) {
      double here = sums[r * columns + col];
      bool lowest_near = std::isfinite(here);
      for (std::size_t dr = r == 0 ? 0 : r - 1; dr <= std::min(r + 1, rows - 1); ++dr)
        for (std::size_t dc = col == 0 ? 0 : col - 1; dc <= std::min(col + 1, columns - 1); ++dc)
          lowest_near = lowest_near && !(sums[dr * columns + dc] < here);
      if (lowest_near) minima.push_back(r * columns + col);
    }
  std::size_t step_like = columns - 1;
  for (std::size_t r = 1; r < rows; ++r)
    if (sums[r * columns + columns - 1] < sums[step_like]) step_like = r * columns + columns - 1;
  if (std::isfinite(sums[step_like]) &&
      std::find(minima.begin(), minima.end(), step_like) == minima.end())
    minima.push_back(step_like);
  std::sort(minima.begin(), minima.end(),
            [&](std::size_t a, std::size_t b) { return sums[a] < sums[b]; });
  if (minima.size() > most) minima.resize(most);
  return minima;
}

} // namespace

void ShapeCells::Build() {
  built_ = true;
  log_alphas_ = AxisOf(kLogAlpha, residuals_);
  std::vector<double> n_axis = AxisOf(kShapeN, residuals_);
  n_steps_ = n_axis.size();
  std::span<const double> heads = residuals_.theta_log_heads();
  std::span<const double> thetas = residuals_.thetas();
  std::span<const double> scales = residuals_.theta_scales();
  std::span<const double> k_heads = residuals_.conductivity_log_heads();
  std::span<const double> log_k = residuals_.log10_conductivities();
  std::span<const double> k_counts = residuals_.conductivity_counts();
  theta_square_sum_ = WithRowScales(scales, [&](auto scale) {
    double sum = 0;
    for (std::size_t i = 0; i < thetas.size(); ++i) {
      double theta = scale(i) * thetas[i];
      sum += theta * theta;
    }
    return sum;
  });
  theta_square_sum_ += residuals_.theta_within();
  std::vector<Saturation> saturations(heads.size());
  cells_.reserve(log_alphas_.size() * n_axis.size());
  for (double log_alpha : log_alphas_) {
    for (double scale : n_axis) {
      Cell cell{log_alpha, ValueOf(kShapeN, scale), {}, 0, 0};
      for (std::size_t i = 0; i < heads.size(); ++i)
        saturations[i] = SaturationAt(cell.n, log_alpha + heads[i]);
      cell.contents = SumsOf(saturations, thetas, scales);
      for (std::size_t i = 0; i < k_heads.size(); ++i) {
        double offset = log_k[i] - Log10RelativeConductivityAt(cell.n, log_alpha + k_heads[i]);
        cell.offset_sum += k_counts[i] * offset;
        cell.offset_square_sum += k_counts[i] * (offset * offset);
      }
      cell.offset_square_sum += residuals_.conductivity_within();
      cells_.push_back(cell);
    }
  }
}

const std::vector<ShapeCells::Cell>& ShapeCells::cells() {
  if (!built_) Build();
  return cells_;
}

std::size_t ShapeCells::columns() const {
  return n_steps_;
}

double ShapeCells::AlphaSpacing(std::size_t row) {
  if (!built_) Build();
  double gap = 0;
  if (row > 0) gap = log_alphas_[row] - log_alphas_[row - 1];
  if (row + 1 < log_alphas_.size()) gap = std::max(gap, log_alphas_[row + 1] - log_alphas_[row]);
  return gap;
}

double ShapeCells::NSpacing() const {
  return (kHighestLogNMinusOne - kLowestLogNMinusOne) / static_cast<double>(n_steps_ - 1);
}

double ShapeCells::ScoreOf(const Cell& cell, const CurveValues& held, const CurveMask& free,
                           CurveValues& values) const {
  values = held;
  values[kLogAlpha] = cell.log_alpha;
  values[kShapeN] = cell.n;
  std::optional<double> held_r;
  std::optional<double> held_s;
  if (!free[kResidualContent]) held_r = held[kResidualContent];
  if (!free[kSaturatedContent]) held_s = held[kSaturatedContent];
  ContentPair pair = FitWaterContents(cell.contents, held_r, held_s);
  values[kResidualContent] = pair.theta_r;
  values[kSaturatedContent] = pair.theta_s;
  double sum = theta_square_sum_ + cell.contents.Score(pair.theta_r, pair.theta_s);
  const double rows = residuals_.conductivity_count();
  if (rows > 0) {
    if (free[kLog10Conductivity]) values[kLog10Conductivity] = cell.offset_sum / rows;
    double k = values[kLog10Conductivity];
    sum += residuals_.weight() * (cell.offset_square_sum - 2 * k * cell.offset_sum + rows * k * k);
  }
  if (!std::isfinite(sum)) sum = std::numeric_limits<double>::infinity();
  return sum;
}

ProfilePoint::ProfilePoint(const CurveResiduals& residuals, ShapeCells& cells,
                           const CurveValues& best, const CurveMask& free, std::size_t j)
    : residuals_(residuals), cells_(cells), j_(j), best_(best), warm_(best), free_(free) {}

double ProfilePoint::Verify(double value, const CurveValues& start) {
  warm_ = start;
  has_previous_ = false;
  CurveValues held = start;
  held[j_] = value;
  if (free_[kLogAlpha] && free_[kShapeN]) return WideBothShapes(held);
  thorough_ = true;
  double sum = At(value);
  thorough_ = false;
  return sum;
}

double ProfilePoint::Near(double value, const CurveValues& start) {
  warm_ = start;
  has_previous_ = false;
  near_ = true;
  double sum = At(value);
  near_ = false;
  return sum;
}

void ProfilePoint::Restart() {
  warm_ = best_;
  has_previous_ = false;
  restarted_ = true;
  joined_ = joined_first_;
}

double ProfilePoint::At(double value) {
  CurveValues held = warm_;
  held[j_] = value;
  const bool alpha = free_[kLogAlpha];
  const bool n = free_[kShapeN];
  if (alpha && n) return BothShapes(held);
  if (alpha || n) return OneShape(held, alpha ? kLogAlpha : kShapeN);
  ShapeScore exact = BestAtShape(residuals_, held[kLogAlpha], held[kShapeN], held, free_);
  if (std::isfinite(exact.sum_of_squares)) warm_ = exact.values;
  return exact.sum_of_squares;
}

double ProfilePoint::OneShape(CurveValues held, std::size_t k) {
  Lowest lowest;
  auto sum_at = [&](double scale) {
    held[k] = ValueOf(k, scale);
    ShapeScore exact = BestAtShape(residuals_, held[kLogAlpha], held[kShapeN], held, free_);
    lowest.Offer(exact.sum_of_squares, exact.values);
    return exact.sum_of_squares;
  };
  const double low = k == kShapeN ? kLowestLogNMinusOne : kLowestLogAlpha;
  const double high = k == kShapeN ? kHighestLogNMinusOne : kHighestLogAlpha;
  // Brent's method within [from, to], moving on where the least is at an
  // end of the window that is not the scale's limit (of those ends that
  // may move).
  auto polish = [&](double from, double to, bool from_moves = true, bool to_moves = true) {
    for (int move = 0; from < to; ++move) {
      std::uintmax_t steps = kMostBrentSteps;
      double x = boost::math::tools::brent_find_minima(sum_at, from, to, kBrentBits, steps).first;
      const double width = to - from;
      if (move == kMostWindowMoves) return;
      if (x - from <= kAtWindowEnd * width && from > low && from_moves) {
        to = x + 0.5 * width;
        from = std::max(low, x - 2 * width);
        to_moves = true;
      } else if (to - x <= kAtWindowEnd * width && to < high && to_moves) {
        from = x - 0.5 * width;
        to = std::min(high, x + 2 * width);
        from_moves = true;
      } else {
        return;
      }
    }
  };

  if (axis_.empty()) axis_ = AxisOf(k, residuals_);
  const std::vector<double>& axis = axis_;
  const double spacing = (axis.back() - axis.front()) / static_cast<double>(axis.size() - 1);
  std::vector<double> sums(near_ ? 0 : axis.size());
  for (std::size_t i = 0; i < sums.size(); ++i)
    sums[i] = sum_at(axis[i]);
  // The lowest local minima (all of them when verifying), each polished
  // within the half of the span to its neighbours around the lowest of it
  // and the middles of the cells either side: a polish across both cells
  // may end in the higher of two dips, one in each (a curve of moderate n
  // and few heads has a dip at and between heads).
  std::vector<std::size_t> minima;
  for (std::size_t i = 0; i < sums.size(); ++i)
    if (std::isfinite(sums[i]) && (i == 0 || sums[i] <= sums[i - 1]) &&
        (i + 1 == sums.size() || sums[i] <= sums[i + 1]))
      minima.push_back(i);
  std::sort(minima.begin(), minima.end(),
            [&](std::size_t a, std::size_t b) { return sums[a] < sums[b]; });
  if (!thorough_ && minima.size() > kLineStarts) minima.resize(kLineStarts);
  const double warm = std::clamp(ScaleOf(k, warm_[k]), low, high);
  bool warm_polished = false;
  for (std::size_t i : minima) {
    double from = i > 0 ? axis[i - 1] : std::max(low, axis[0] - spacing);
    double to = i + 1 < axis.size() ? axis[i + 1] : std::min(high, axis[i] + spacing);
    const double left = 0.5 * (from + axis[i]);
    const double right = 0.5 * (axis[i] + to);
    const double left_sum = sum_at(left);
    const double right_sum = sum_at(right);
    if (left_sum < sums[i] && left_sum <= right_sum)
      polish(from, axis[i], true, false);
    else if (right_sum < sums[i])
      polish(axis[i], to, false, true);
    else
      polish(left, right, false, false);
    warm_polished = warm_polished || (from <= warm && warm <= to);
  }
  // The last point's basin: the last point's shape itself and a narrow
  // window around it (a sharp curve's dip is narrow; a polished cell that
  // holds it may have ended in another dip), and, unless a polished cell
  // holds it, one a grid step wide each side (the basin moves from point to
  // point); each window moving on where the least is at its end.
  sum_at(warm);
  polish(std::max(low, warm - kWarmWindow * spacing), std::min(high, warm + kWarmWindow * spacing));
  if (!warm_polished) polish(std::max(low, warm - spacing), std::min(high, warm + spacing));
  if (!std::isfinite(lowest.sum)) return kInfinity;
  warm_ = lowest.values;
  return lowest.sum;
}

bool ProfilePoint::NoRidgeBetween(const ShapeCells::Cell& cell, double cell_sum,
                                  const CurveValues& end, const CurveValues& held) const {
  const double a0 = cell.log_alpha;
  const double n0 = ScaleOf(kShapeN, cell.n);
  const double a1 = end[kLogAlpha];
  const double n1 = ScaleOf(kShapeN, end[kShapeN]);
  if (!std::isfinite(n1)) return false;
  for (double t : kRidgeChecks) {
    ShapeScore at = BestAtShape(residuals_, a0 + t * (a1 - a0),
                                ValueOf(kShapeN, n0 + t * (n1 - n0)), held, free_);
    if (!(at.sum_of_squares <= cell_sum)) return false;
  }
  return true;
}

double ProfilePoint::BothShapes(const CurveValues& held) {
  Lowest lowest;
  auto offer = [&](const SolvedCurve& solved) {
    if (solved.status != SolveStatus::kFailed) lowest.Offer(solved.sum_of_squares, solved.values);
  };
  // From the last point's shape, or the shape on the line through the last
  // two points' when that scores lower, its other values solved exactly.
  ShapeScore start = BestAtShape(residuals_, held[kLogAlpha], held[kShapeN], held, free_);
  if (has_previous_ && warm_[j_] != previous_[j_]) {
    double t = (held[j_] - warm_[j_]) / (warm_[j_] - previous_[j_]);
    double log_alpha = std::clamp(warm_[kLogAlpha] + t * (warm_[kLogAlpha] - previous_[kLogAlpha]),
                                  kLowestLogAlpha, kHighestLogAlpha);
    double from = ScaleOf(kShapeN, previous_[kShapeN]);
    double to = ScaleOf(kShapeN, warm_[kShapeN]);
    double n = std::clamp(ValueOf(kShapeN, to + t * (to - from)), kLowestN, kHighestN);
    if (std::isfinite(log_alpha) && std::isfinite(n)) {
      ShapeScore ahead = BestAtShape(residuals_, log_alpha, n, held, free_);
      if (ahead.sum_of_squares < start.sum_of_squares) start = ahead;
    }
  }
  lowest.Offer(start.sum_of_squares, start.values);
  offer(SolveFrom(residuals_, start.values, free_));
  if (near_) {
    if (!std::isfinite(lowest.sum)) return kInfinity;
    has_previous_ = false;
    warm_ = lowest.values;
    return lowest.sum;
  }

  const std::vector<ShapeCells::Cell>& cells = cells_.cells();
  const std::size_t columns = cells_.columns();
  std::vector<double> sums(cells.size());
  CurveValues values{};
  for (std::size_t c = 0; c < cells.size(); ++c)
    sums[c] = cells_.ScoreOf(cells[c], held, free_, values);

  // A cell is in the basin of where the search already ended, and not
  // solved from, when that end is lower than the cell and either lies next
  // to it, or the cell's solve at the last point ended at that point's end
  // and no ridge higher than the cell lies on the line to this end.
  std::vector<std::size_t> joined;
  std::vector<std::pair<std::size_t, CurveValues>> solved;
  for (std::size_t c : LowestMinima(sums, columns, kGridStarts)) {
    const ShapeCells::Cell& cell = cells[c];
    bool below = lowest.sum <= sums[c];
    bool next_to =
        std::abs(lowest.values[kLogAlpha] - cell.log_alpha) <= cells_.AlphaSpacing(c / columns) &&
        std::abs(ScaleOf(kShapeN, lowest.values[kShapeN]) - ScaleOf(kShapeN, cell.n)) <=
            cells_.NSpacing();
    if (below && next_to) continue;
    if (below && std::find(joined_.begin(), joined_.end(), c) != joined_.end() &&
        NoRidgeBetween(cell, sums[c], lowest.values, held)) {
      joined.push_back(c);
      continue;
    }
    // The cell itself too: a solve may end above its start.
    ShapeScore at_cell = BestAtShape(residuals_, cell.log_alpha, cell.n, held, free_);
    lowest.Offer(at_cell.sum_of_squares, at_cell.values);
    SolvedCurve from_cell = SolveFrom(residuals_, at_cell.values, free_);
    if (from_cell.status == SolveStatus::kFailed) continue;
    solved.emplace_back(c, from_cell.values);
    offer(from_cell);
  }
  for (const auto& [c, end] : solved)
    if (SameEnd(end, lowest.values)) joined.push_back(c);
  if (!has_previous_ && !restarted_) joined_first_ = joined;
  joined_ = std::move(joined);
  if (!std::isfinite(lowest.sum)) return kInfinity;
  previous_ = warm_;
  has_previous_ = true;
  warm_ = lowest.values;
  return lowest.sum;
}

double ProfilePoint::WideBothShapes(const CurveValues& held) {
  // The starts: the given one, the fit's values, the grid's kGridStarts
  // lowest local minima, and the best cell of kColumnStarts columns of n from the
  // sharpest, every other (a smooth curve's basin, which the minima may all
  // miss, crowding at the sharp end where a step between two heads scores
  // nearly as well); each with theta_r, theta_s and log10 Ks solved exactly
  // at its shape.
  std::vector<CurveValues> starts;
  for (const CurveValues& from : {held, best_})
    starts.push_back(BestAtShape(residuals_, from[kLogAlpha], from[kShapeN], held, free_).values);
  const std::vector<ShapeCells::Cell>& cells = cells_.cells();
  const std::size_t columns = cells_.columns();
  const std::size_t rows = cells.size() / columns;
  std::vector<double> sums(cells.size());
  CurveValues values{};
  for (std::size_t c = 0; c < cells.size(); ++c)
    sums[c] = cells_.ScoreOf(cells[c], held, free_, values);
  std::vector<std::size_t> chosen = LowestMinima(sums, columns, kGridStarts);
  for (std::size_t k = 0; k < kColumnStarts && 2 * k < columns; ++k) {
    std::size_t column = columns - 1 - 2 * k;
    std::size_t lowest = column;
    for (std::size_t r = 1; r < rows; ++r)
      if (sums[r * columns + column] < sums[lowest]) lowest = r * columns + column;
    if (std::find(chosen.begin(), chosen.end(), lowest) == chosen.end()) chosen.push_back(lowest);
  }
  for (std::size_t c : chosen)
    if (std::isfinite(sums[c])) {
      cells_.ScoreOf(cells[c], held, free_, values);
      starts.push_back(values);
    }
  // Each screened by a short search, and those that end near the lowest
  // searched on (a basin reached slowly, along a valley to a limit, may
  // end the screening a little higher than one it then goes below).
  Lowest lowest;
  std::vector<SolvedCurve> screened;
  for (const CurveValues& start : starts) {
    lowest.Offer(residuals_.WeightedSumOfSquares(start), start);
    SolvedCurve short_search = SolveCurve(residuals_, start, free_, kWideScreening);
    if (short_search.status != SolveStatus::kFailed) {
      lowest.Offer(short_search.sum_of_squares, short_search.values);
      screened.push_back(short_search);
    }
  }
  if (!std::isfinite(lowest.sum)) return kInfinity;
  for (const SolvedCurve& start : screened) {
    if (!(start.sum_of_squares <= kWorthFinishing * lowest.sum)) continue;
    SolvedCurve finished = SolveFrom(residuals_, start.values, free_);
    if (finished.status != SolveStatus::kFailed)
      lowest.Offer(finished.sum_of_squares, finished.values);
  }
  joined_.clear();
  warm_ = lowest.values;
  return lowest.sum;
}

} // namespace soil
