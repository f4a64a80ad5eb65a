#include "fit/start_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace soil {

namespace {

// The coarse grid: log10 alpha from -4.5 to 1 (bubbling pressure heads
// from 0.1 cm to 30,000 cm, beyond the heads a laboratory measures at), n - 1
// from 0.001 to 19, log spaced; fine enough that sharp curves (n up to 12)
// and sparse heads find their basin.
constexpr double kLowestLog10Alpha = -4.5;
constexpr double kHighestLog10Alpha = 1.0;
constexpr int kAlphaSteps = 12;
constexpr double kLowestNMinusOne = 0.001;
constexpr double kHighestNMinusOne = 19.0;
constexpr int kNSteps = 12;

// Besides the grid's lowest local minima, the best shape of every other
// column from the sharpest, kColumnStarts of them: a smooth curve's basin
// is often wide at moderate n while the grid's minima crowd at the sharp
// end, where a step between two heads scores nearly as well. In the
// sharpest column alpha also takes each head and kNearHeads decades either
// side of it: the best step often has one head on its shoulder, or partway
// down it (within a twentieth of a decade at n = 20, across which u at the
// head changes tenfold), which neither the grid's steps nor a step between
// two heads comes near.
constexpr std::size_t kColumnStarts = 3;
constexpr std::array<double, 5> kNearHeads = {-0.1, -0.05, 0.0, 0.05, 0.1};

// The best value of x on [low, high] for the one-dimensional quadratic
// c2·x² - 2·c1·x; the middle when it does not depend on x.
double BestOnSegment(double c2, double c1, double low, double high) {
  if (c2 <= 0) return 0.5 * (low + high);
  return std::clamp(c1 / c2, low, high);
}

// Buffers that one score after another reuses.
struct Scratch {
  std::vector<Saturation> saturations;
  std::vector<double> log_kr;
  std::vector<double> offsets;
  // A column's: its rows of ln alpha padded to the kernels' stride, and
  // by head and row its saturations and log10 Kr, and by row its theta_r,
  // theta_s and sum of squares.
  std::vector<double> log_alphas;
  std::vector<double> head_powers;
  std::vector<double> se;
  std::vector<double> drained;
  std::vector<double> column_log_kr;
  std::vector<double> theta_r;
  std::vector<double> theta_s;
  std::vector<double> theta_sums;
};

// theta_r and theta_s fitted at saturations `saturations` of the water
// content heads (each held where `free` says so, at its value in `held`),
// and the sum of squares of the water content rows there.
struct ContentScore {
  ContentPair pair;
  double sum_of_squares;
};
ContentScore ScoreOfContents(const CurveResiduals& residuals,
                             std::span<const Saturation> saturations, const CurveValues& held,
                             const CurveMask& free) {
  std::span<const double> thetas = residuals.thetas();
  std::span<const double> scales = residuals.theta_scales();
  std::optional<double> held_r;
  std::optional<double> held_s;
  if (!free[kResidualContent]) held_r = held[kResidualContent];
  if (!free[kSaturatedContent]) held_s = held[kSaturatedContent];
  ContentPair pair = FitWaterContents(saturations, thetas, held_r, held_s, scales);
  double sum = WithRowScales(scales, [&](auto scale) {
    double theta_sum = 0;
    for (std::size_t i = 0; i < saturations.size(); ++i) {
      double r =
          scale(i) * (pair.theta_r + (pair.theta_s - pair.theta_r) * saturations[i].se - thetas[i]);
      theta_sum += r * r;
    }
    return theta_sum;
  });
  return {pair, sum};
}

// The score of shape (log_alpha, n) from its fitted theta_r and theta_s and
// the sum of squares of its water content rows there: log10 Ks from its
// log10 Kr at the conductivity heads in `log_kr` (unless held), and the
// weighted sum of squares of all rows.
ShapeScore ScoreOfShape(const CurveResiduals& residuals, double log_alpha, double n,
                        const CurveValues& held, const CurveMask& free,
                        const ContentScore& contents, std::span<const double> log_kr,
                        Scratch& scratch) {
  CurveValues values = held;
  values[kLogAlpha] = log_alpha;
  values[kShapeN] = n;
  values[kResidualContent] = contents.pair.theta_r;
  values[kSaturatedContent] = contents.pair.theta_s;
  double sum = contents.sum_of_squares + residuals.theta_within();

  std::span<const double> k_heads = residuals.conductivity_log_heads();
  std::span<const double> log_k = residuals.log10_conductivities();
  if (!k_heads.empty()) {
    // log10 K - log10 Kr at each row.
    std::span<const double> counts = residuals.conductivity_counts();
    std::vector<double>& offsets = scratch.offsets;
    offsets.resize(k_heads.size());
    double mean = 0;
    for (std::size_t i = 0; i < k_heads.size(); ++i) {
      offsets[i] = log_k[i] - log_kr[i];
      mean += counts[i] * offsets[i];
    }
    mean /= residuals.conductivity_count();
    if (free[kLog10Conductivity]) values[kLog10Conductivity] = mean;
    double k_sum = WithRowScales(residuals.conductivity_scales(), [&](auto scale) {
      double squares = 0;
      for (std::size_t i = 0; i < k_heads.size(); ++i) {
        double r = scale(i) * (values[kLog10Conductivity] - offsets[i]);
        squares += r * r;
      }
      return squares;
    });
    sum += residuals.weight() * (k_sum + residuals.conductivity_within());
  }
  if (!std::isfinite(sum)) sum = std::numeric_limits<double>::infinity();
  return {values, sum};
}

// The scores of the shapes (log_alpha, n) of one column of the grid, into
// `scores`: their saturations and log10 Kr by the fit's kernels, a
// packet of rows at a time, and where theta_r and theta_s are both free,
// those fitted by the kernels too.
void ScoreColumn(const CurveResiduals& residuals, std::span<const double> log_alphas, double n,
                 const CurveValues& held, const CurveMask& free, Scratch& scratch,
                 std::span<ShapeScore> scores) {
  if (log_alphas.empty()) return;
  const CurveKernels& kernels = residuals.kernels();
  const std::size_t rows = log_alphas.size();
  const std::size_t stride = (rows + kKernelLanes - 1) / kKernelLanes * kKernelLanes;
  scratch.log_alphas.assign(log_alphas.begin(), log_alphas.end());
  scratch.log_alphas.resize(stride, log_alphas.back());
  std::span<const double> heads = residuals.theta_log_heads();
  std::span<const double> k_heads = residuals.conductivity_log_heads();
  scratch.se.resize(heads.size() * stride);
  scratch.drained.resize(heads.size() * stride);
  scratch.head_powers.resize(std::max(heads.size(), k_heads.size()));
  kernels.column_saturations({n, scratch.log_alphas.data(), rows, stride, heads.data(),
                              heads.size(), scratch.head_powers.data()},
                             scratch.se.data(), scratch.drained.data());
  if (!k_heads.empty()) {
    scratch.column_log_kr.resize(k_heads.size() * stride);
    kernels.column_log10_kr({n, scratch.log_alphas.data(), rows, stride, k_heads.data(),
                             k_heads.size(), scratch.head_powers.data()},
                            scratch.column_log_kr.data());
  }
  const bool both_free = free[kResidualContent] && free[kSaturatedContent];
  if (both_free) {
    scratch.theta_r.resize(stride);
    scratch.theta_s.resize(stride);
    scratch.theta_sums.resize(stride);
    std::span<const double> scales = residuals.theta_scales();
    kernels.content_fits(
        {rows, stride, heads.size(), scratch.se.data(), scratch.drained.data(),
         residuals.thetas().data(), scales.empty() ? nullptr : scales.data()},
        {scratch.theta_r.data(), scratch.theta_s.data(), scratch.theta_sums.data()});
  }
  scratch.saturations.resize(heads.size());
  scratch.log_kr.resize(k_heads.size());
  for (std::size_t i = 0; i < rows; ++i) {
    ContentScore contents{};
    if (both_free) {
      contents = {{scratch.theta_r[i], scratch.theta_s[i]}, scratch.theta_sums[i]};
    } else {
      for (std::size_t k = 0; k < heads.size(); ++k)
        scratch.saturations[k] = {scratch.se[k * stride + i], scratch.drained[k * stride + i]};
      contents = ScoreOfContents(residuals, scratch.saturations, held, free);
    }
    for (std::size_t k = 0; k < k_heads.size(); ++k)
      scratch.log_kr[k] = scratch.column_log_kr[k * stride + i];
    scores[i] =
        ScoreOfShape(residuals, log_alphas[i], n, held, free, contents, scratch.log_kr, scratch);
  }
}

// The score of shape (log_alpha, n): a column of one row.
ShapeScore Score(const CurveResiduals& residuals, double log_alpha, double n,
                 const CurveValues& held, const CurveMask& free, Scratch& scratch) {
  ShapeScore score;
  ScoreColumn(residuals, std::span<const double>(&log_alpha, 1), n, held, free, scratch,
              std::span<ShapeScore>(&score, 1));
  return score;
}

} // namespace

ContentSums SumsOf(std::span<const Saturation> saturations, std::span<const double> theta,
                   std::span<const double> scales) {
  return WithRowScales(scales, [&](auto scale) {
    ContentSums sums;
    for (std::size_t i = 0; i < saturations.size(); ++i) {
      double a = scale(i) * saturations[i].drained;
      double b = scale(i) * saturations[i].se;
      double t = scale(i) * theta[i];
      sums.aa += a * a;
      sums.ab += a * b;
      sums.bb += b * b;
      sums.at += a * t;
      sums.bt += b * t;
    }
    return sums;
  });
}

ContentPair FitWaterContents(std::span<const Saturation> saturations, std::span<const double> theta,
                             std::optional<double> held_r, std::optional<double> held_s,
                             std::span<const double> scales) {
  return FitWaterContents(SumsOf(saturations, theta, scales), held_r, held_s);
}

ContentPair FitWaterContents(const ContentSums& sums, std::optional<double> held_r,
                             std::optional<double> held_s) {
  if (held_r && held_s) return {*held_r, *held_s};
  if (held_r) return {*held_r, BestOnSegment(sums.bb, sums.bt - *held_r * sums.ab, *held_r, 1.0)};
  if (held_s) return {BestOnSegment(sums.aa, sums.at - *held_s * sums.ab, 0.0, *held_s), *held_s};

  double det = sums.aa * sums.bb - sums.ab * sums.ab;
  if (det > 1e-12 * sums.aa * sums.bb) {
    double r = (sums.at * sums.bb - sums.bt * sums.ab) / det;
    double s = (sums.bt * sums.aa - sums.at * sums.ab) / det;
    if (r >= 0 && r <= s && s <= 1) return {r, s};
  }
  // The least lies on an edge of the triangle 0 <= r <= s <= 1: r = 0,
  // s = 1 or r = s (a flat curve, theta = r·(a + b) = r).
  std::array<ContentPair, 3> edges = {{
      {0.0, BestOnSegment(sums.bb, sums.bt, 0.0, 1.0)},
      {BestOnSegment(sums.aa, sums.at - sums.ab, 0.0, 1.0), 1.0},
      {0.0, 0.0},
  }};
  double flat = BestOnSegment(sums.aa + 2 * sums.ab + sums.bb, sums.at + sums.bt, 0.0, 1.0);
  edges[2] = {flat, flat};
  return *std::min_element(
      edges.begin(), edges.end(), [&](const ContentPair& x, const ContentPair& y) {
        return sums.Score(x.theta_r, x.theta_s) < sums.Score(y.theta_r, y.theta_s);
      });
}

ShapeScore BestAtShape(const CurveResiduals& residuals, double log_alpha, double n,
                       const CurveValues& held, const CurveMask& free) {
  thread_local Scratch scratch; // no allocation per call in the profiles' searches
  return Score(residuals, log_alpha, n, held, free, scratch);
}

std::vector<double> StepLogHeads(const CurveResiduals& residuals) {
  std::vector<double> log_heads;
  for (double log_head : residuals.theta_log_heads())
    if (std::isfinite(log_head)) log_heads.push_back(log_head);
  std::sort(log_heads.begin(), log_heads.end());
  log_heads.erase(std::unique(log_heads.begin(), log_heads.end()), log_heads.end());
  const std::size_t count = log_heads.size();
  if (count <= kMostStepHeads) return log_heads;
  constexpr std::size_t kEach = kMostStepHeads / 2;
  std::vector<double> kept;
  kept.reserve(kMostStepHeads);
  const double wettest = log_heads.front();
  const double driest = log_heads.back();
  for (std::size_t i = 0; i < kEach; ++i) {
    kept.push_back(log_heads[(i * (count - 1) + (kEach - 1) / 2) / (kEach - 1)]);
    // The head nearest to an even step in log head.
    double target = wettest + (driest - wettest) * static_cast<double>(i) / (kEach - 1);
    auto above = std::lower_bound(log_heads.begin(), log_heads.end(), target);
    if (above == log_heads.end() ||
        (above != log_heads.begin() && target - *(above - 1) < *above - target))
      --above;
    kept.push_back(*above);
  }
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  return kept;
}

std::vector<double> GridLogAlphas(std::span<const double> log_heads) {
  std::vector<double> log_alphas;
  log_alphas.reserve(kAlphaSteps + log_heads.size());
  for (int i = 0; i < kAlphaSteps; ++i)
    log_alphas.push_back(
        std::numbers::ln10 *
        (kLowestLog10Alpha + (kHighestLog10Alpha - kLowestLog10Alpha) * i / (kAlphaSteps - 1)));
  // A sharp curve is nearly a step, whose sum of squares hardly changes
  // while the step stays between the same two heads: so a step between
  // each two neighbouring heads too, at alpha = 1 / their geometric mean.
  for (std::size_t i = 1; i < log_heads.size(); ++i)
    log_alphas.push_back(-0.5 * (log_heads[i - 1] + log_heads[i]));
  std::sort(log_alphas.begin(), log_alphas.end());
  // Heads a decade apart put a step on a row of the regular grid: one row
  // each, or two equal cells would both count as minima and fill two of
  // the polished starts with one shape.
  log_alphas.erase(std::unique(log_alphas.begin(), log_alphas.end(),
                               [](double a, double b) { return b - a < 1e-9; }),
                   log_alphas.end());
  // A step between heads beyond the limits of hb is no shape the fit takes.
  std::erase_if(log_alphas, [](double log_alpha) { return !WithinAlphaLimits(log_alpha); });
  return log_alphas;
}

std::vector<double> GridNs() {
  std::vector<double> ns;
  ns.reserve(kNSteps);
  double low = std::log(kLowestNMinusOne);
  double high = std::log(kHighestNMinusOne);
  for (int j = 0; j < kNSteps; ++j)
    ns.push_back(kLowestN + std::exp(low + (high - low) * j / (kNSteps - 1)));
  return ns;
}

std::vector<CurveValues> CoarseStarts(const CurveResiduals& residuals, const CurveValues& held,
                                      const CurveMask& free, std::size_t count) {
  std::vector<double> steps;
  std::vector<double> log_alphas;
  if (free[kLogAlpha]) {
    steps = StepLogHeads(residuals);
    log_alphas = GridLogAlphas(steps);
  } else {
    log_alphas.push_back(held[kLogAlpha]);
  }
  std::vector<double> ns;
  if (free[kShapeN])
    ns = GridNs();
  else
    ns.push_back(held[kShapeN]);

  const std::size_t rows = log_alphas.size();
  const std::size_t columns = ns.size();
  // Column by column, stored row by row: grid[i·columns + j] is shape
  // (log_alphas[i], ns[j]).
  std::vector<ShapeScore> grid(rows * columns);
  std::vector<ShapeScore> column(rows);
  Scratch scratch;
  for (std::size_t j = 0; j < columns; ++j) {
    ScoreColumn(residuals, log_alphas, ns[j], held, free, scratch, column);
    for (std::size_t i = 0; i < rows; ++i)
      grid[i * columns + j] = column[i];
  }

  // A local minimum is no higher than any of its eight neighbours.
  auto at = [&](std::size_t i, std::size_t j) { return grid[i * columns + j].sum_of_squares; };
  std::vector<std::size_t> minima;
  for (std::size_t i = 0; i < rows; ++i) {
    for (std::size_t j = 0; j < columns; ++j) {
      bool lowest = true;
      for (std::size_t di = i == 0 ? i : i - 1; di <= std::min(i + 1, rows - 1) && lowest; ++di)
        for (std::size_t dj = j == 0 ? j : j - 1; dj <= std::min(j + 1, columns - 1); ++dj)
          if (at(di, dj) < at(i, j)) {
            lowest = false;
            break;
          }
      if (lowest && std::isfinite(at(i, j))) minima.push_back(i * columns + j);
    }
  }
  std::sort(minima.begin(), minima.end(), [&](std::size_t a, std::size_t b) {
    return grid[a].sum_of_squares < grid[b].sum_of_squares;
  });
  if (minima.size() > count) minima.resize(count);

  // The column starts (the sharpest one's sum of squares is flat between
  // heads, where no neighbour is lower): a cell of the grid unless, in the
  // sharpest column, a shape with alpha by a head scores better.
  std::vector<ShapeScore> column_starts;
  std::optional<ShapeScore> by_a_head;
  if (free[kShapeN] && free[kLogAlpha]) {
    // The step heads in the order of the rows, each once.
    std::vector<bool> taken(steps.size());
    std::vector<double> near_heads;
    for (double log_head : residuals.theta_log_heads()) {
      auto step = std::lower_bound(steps.begin(), steps.end(), log_head);
      if (step == steps.end() || *step != log_head) continue;
      auto place = static_cast<std::size_t>(step - steps.begin());
      if (taken[place]) continue;
      taken[place] = true;
      for (double decades : kNearHeads)
        if (double log_alpha = -log_head + decades * std::numbers::ln10;
            WithinAlphaLimits(log_alpha))
          near_heads.push_back(log_alpha);
    }
    std::vector<ShapeScore> near(near_heads.size());
    ScoreColumn(residuals, near_heads, ns.back(), held, free, scratch, near);
    auto nearest =
        std::min_element(near.begin(), near.end(), [](const ShapeScore& a, const ShapeScore& b) {
          return a.sum_of_squares < b.sum_of_squares;
        });
    if (nearest != near.end()) by_a_head = *nearest;
  }
  for (std::size_t c = 0; free[kShapeN] && c < kColumnStarts && 2 * c < columns; ++c) {
    std::size_t j = columns - 1 - 2 * c;
    std::size_t best = j;
    for (std::size_t i = 1; i < rows; ++i)
      if (at(i, j) < at(best / columns, j)) best = i * columns + j;
    if (c == 0 && by_a_head && by_a_head->sum_of_squares < grid[best].sum_of_squares)
      column_starts.push_back(*by_a_head);
    else if (std::isfinite(grid[best].sum_of_squares) &&
             std::find(minima.begin(), minima.end(), best) == minima.end())
      minima.push_back(best);
  }

  // Each minimum moved to the vertex of the parabolas through it and its
  // neighbours along each axis (log alpha, log(n - 1)), when that scores
  // better: a closer start, fewer steps of the solver.
  auto vertex = [](double before, double middle, double after) {
    double curvature = before - 2 * middle + after;
    if (!(curvature > 0)) return 0.0;
    return std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5);
  };
  std::vector<CurveValues> starts;
  starts.reserve(minima.size() + column_starts.size());
  for (std::size_t index : minima) {
    std::size_t i = index / columns;
    std::size_t j = index % columns;
    double log_alpha = log_alphas[i];
    double n = ns[j];
    if (i > 0 && i + 1 < rows)
      log_alpha += vertex(at(i - 1, j), at(i, j), at(i + 1, j)) *
                   std::min(log_alphas[i] - log_alphas[i - 1], log_alphas[i + 1] - log_alphas[i]);
    if (j > 0 && j + 1 < columns) {
      double step = std::log((ns[1] - kLowestN) / (ns[0] - kLowestN));
      n = kLowestN + (n - kLowestN) * std::exp(vertex(at(i, j - 1), at(i, j), at(i, j + 1)) * step);
    }
    ShapeScore moved = Score(residuals, log_alpha, n, held, free, scratch);
    starts.push_back(moved.sum_of_squares < grid[index].sum_of_squares ? moved.values
                                                                       : grid[index].values);
  }
  for (const ShapeScore& start : column_starts)
    starts.push_back(start.values);
  return starts;
}

} // namespace soil
