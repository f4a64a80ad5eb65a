#include "soilscience/curve_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "soilscience/curve_residuals.h"
#include "soilscience/curve_solver.h"
#include "soilscience/fit_uncertainty.h"
#include "soilscience/start_grid.h"

namespace soil {

namespace {

// How many of the grid's best shapes are polished: retention curves have
// a few local minima, rarely more than two that matter.
constexpr std::size_t kPolishedStarts = 3;

// The sum of squares about the mean.
template <typename Values> double Spread(const Values& values) {
  if (values.empty()) return 0.0;
  double mean = 0;
  for (double v : values)
    mean += v;
  mean /= static_cast<double>(values.size());
  double sum = 0;
  for (double v : values)
    sum += (v - mean) * (v - mean);
  return sum;
}

bool AllEqual(std::span<const double> values) {
  return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}

// w = sum (theta - mean)² / sum (log10 K - mean)²; 1 when either kind of
// value is all the same, so that neither kind of point is ignored.
double DefaultWeight(std::span<const double> thetas, std::span<const double> log_k) {
  if (AllEqual(log_k) || AllEqual(thetas)) return 1.0;
  return Spread(thetas) / Spread(log_k);
}

// The fit's form of a value held in the file's units.
double FitForm(std::size_t j, double file_value) {
  if (j == kLogAlpha) return -std::log(file_value);
  if (j == kLog10Conductivity) return std::log10(file_value);
  return file_value;
}

int Count(const CurveMask& mask) {
  return static_cast<int>(std::count(mask.begin(), mask.end(), true));
}

// Holds each free value j within stop_within[j] of its limit at that limit.
void HoldAtBounds(CurveValues& values, CurveMask& free, CurveMask& at_bound,
                  const CurveValues& stop_within) {
  for (std::size_t j = 0; j < kCurveParameterCount; ++j) {
    NearestLimit nearest = NearestLimitOf(values, j);
    if (!free[j] || nearest.distance > stop_within[j]) continue;
    values[j] = nearest.limit;
    free[j] = false;
    at_bound[j] = true;
  }
}

// Where one start leads. The change of variables keeps every value within
// its limits, but near a limit it works on the log of the distance to it:
// the solver creeps towards an optimum on a limit and never reaches it, and
// may stop short of one just inside. So a search stops as soon as a value
// comes within kNearLimit of its limit, and the value is held there while
// the rest is polished again. Then a held value is let go (once, and then
// held only within kBoundTolerance) when the slope of the sum of squares
// says that moving it inside lowers the sum; and a result whose water
// contents and Ks, solved exactly for its shape, fit better goes on from
// those. At most kMostRounds such rounds, each a new polish.
constexpr double kNearLimit = 1e-3;
constexpr int kMostRounds = 8;
constexpr double kWorthARound = 1e-6;

struct Candidate {
  PolishedCurve polished;
  CurveMask free;
  CurveMask at_bound;
};

// The direction from a limit into the allowed values.
double Inward(std::size_t j, double value) {
  if (j == kResidualContent) return 1.0;
  if (j == kSaturatedContent) return -1.0;
  return value == kLowestN ? 1.0 : -1.0;
}

// The values held at a limit whose release would lower the sum of squares
// by more than its rounding: the slope into the allowed values is negative
// and a Newton step along it gains more than 1e-9 of the sum.
CurveMask WorthReleasing(const CurveResiduals& rows, const CurveValues& values,
                         const CurveMask& at_bound) {
  CurveMask release{};
  Eigen::VectorXd r(rows.rows());
  Eigen::MatrixXd slopes(rows.rows(), 5);
  rows.Evaluate(values, r, slopes);
  double sum = r.squaredNorm();
  for (std::size_t j = 0; j < kCurveParameterCount; ++j) {
    if (!at_bound[j]) continue;
    auto column = slopes.col(static_cast<Eigen::Index>(j));
    double slope = 2.0 * column.dot(r) * Inward(j, values[j]);
    double curvature = 2.0 * column.squaredNorm();
    release[j] = slope < 0 && curvature > 0 && slope * slope / (2.0 * curvature) > 1e-9 * sum;
  }
  return release;
}

Candidate Resolve(const CurveResiduals& rows, const CurveValues& start, const CurveMask& free) {
  Candidate c{{}, free, {}};
  CurveValues stop_within;
  stop_within.fill(kNearLimit);
  CurveValues v = start;
  // A start on a limit (the grid's water contents can be) begins held there.
  HoldAtBounds(v, c.free, c.at_bound, stop_within);
  for (int round = 0;; ++round) {
    if (Count(c.free) == 0) {
      c.polished.values = v;
      c.polished.sum_of_squares = rows.WeightedSumOfSquares(v);
      c.polished.converged = std::isfinite(c.polished.sum_of_squares);
      return c;
    }
    c.polished = PolishCurve(rows, v, c.free, stop_within);
    if (!c.polished.converged) return c;
    v = c.polished.values;
    if (c.polished.reached_bound) {
      HoldAtBounds(v, c.free, c.at_bound, stop_within);
      continue;
    }
    if (round >= kMostRounds) return c;

    CurveMask at_bound_not_released{};
    for (std::size_t j = 0; j < kCurveParameterCount; ++j)
      at_bound_not_released[j] = c.at_bound[j] && stop_within[j] == kNearLimit;
    CurveMask release = WorthReleasing(rows, v, at_bound_not_released);
    bool any = false;
    for (std::size_t j = 0; j < kCurveParameterCount; ++j) {
      if (!release[j]) continue;
      any = true;
      stop_within[j] = kBoundTolerance;
      c.at_bound[j] = false;
      c.free[j] = true;
      // Off the limit, where the change of variables is not flat; the
      // water contents move off it by their exact solution below.
      if (j == kShapeN) v[j] += Inward(j, v[j]) * 10 * kNearLimit;
    }
    ShapeScore exact = BestAtShape(rows, v[kLogAlpha], v[kShapeN], v, c.free);
    if (any || exact.sum_of_squares < c.polished.sum_of_squares * (1 - kWorthARound)) {
      if (exact.sum_of_squares < rows.WeightedSumOfSquares(v)) v = exact.values;
      continue;
    }
    return c;
  }
}

} // namespace

std::optional<HeldValueProblem> CheckHeldValues(const FitSettings& settings) {
  const auto& held = settings.held;
  auto bad = [](double v) { return !std::isfinite(v); };
  if (const auto& r = held[kResidualContent]; r && (bad(*r) || *r < 0 || *r >= 1))
    return HeldValueProblem{kResidualContent, "must be at least 0 and below 1"};
  if (const auto& s = held[kSaturatedContent]; s && (bad(*s) || *s <= 0 || *s > 1))
    return HeldValueProblem{kSaturatedContent, "must be above 0 and at most 1"};
  if (held[kResidualContent] && held[kSaturatedContent] &&
      *held[kResidualContent] >= *held[kSaturatedContent])
    return HeldValueProblem{kResidualContent, "must be below the maximum water content"};
  if (const auto& hb = held[kLogAlpha]; hb && (bad(*hb) || *hb <= 0))
    return HeldValueProblem{kLogAlpha, "must be above 0"};
  if (const auto& n = held[kShapeN]; n && (bad(*n) || *n <= kLowestN || *n >= kHighestN))
    return HeldValueProblem{kShapeN, "must be above 1 and below 20"};
  if (const auto& ks = held[kLog10Conductivity]; ks && (bad(*ks) || *ks <= 0))
    return HeldValueProblem{kLog10Conductivity, "must be above 0"};
  return std::nullopt;
}

CurveFit FitCurves(std::span<const CurvePoint> points, const FitSettings& settings) {
  CurveFit fit;
  std::vector<double> heads;
  std::vector<double> thetas;
  std::vector<double> log_k;
  for (const CurvePoint& point : points) {
    if (point.theta) {
      heads.push_back(point.head);
      thetas.push_back(*point.theta);
    }
    if (point.log10_conductivity) log_k.push_back(*point.log10_conductivity);
  }
  fit.theta_values = static_cast<int>(thetas.size());
  fit.conductivity_values = static_cast<int>(log_k.size());
  std::sort(heads.begin(), heads.end());
  fit.distinct_heads = static_cast<int>(std::unique(heads.begin(), heads.end()) - heads.begin());
  const bool conductivities = fit.conductivity_values > 0;

  CurveValues values{};
  CurveMask free{};
  CurveMask at_bound{};
  for (std::size_t j = 0; j < kCurveParameterCount; ++j) {
    if (settings.held[j]) {
      values[j] = FitForm(j, *settings.held[j]);
      fit.parameters[j].held = true;
    } else {
      free[j] = j != kLog10Conductivity || conductivities;
    }
  }
  fit.retention_free = Count(free) - (free[kLog10Conductivity] ? 1 : 0);
  fit.free_parameters = Count(free);
  int value_count = fit.theta_values + fit.conductivity_values;

  if (fit.theta_values == 0) {
    fit.problem = FitProblem::kNoWaterContent;
    return fit;
  }
  if (value_count < fit.free_parameters + 1) {
    fit.problem = FitProblem::kTooFewValues;
    return fit;
  }
  if (fit.distinct_heads < fit.retention_free) {
    fit.problem = FitProblem::kTooFewHeads;
    return fit;
  }

  double weight =
      settings.conductivity_weight ? *settings.conductivity_weight : DefaultWeight(thetas, log_k);
  if (conductivities) fit.conductivity_weight = weight;
  CurveResiduals rows(points, weight);

  if (fit.free_parameters > 0) {
    std::optional<Candidate> best;
    int first_status = 0;
    for (const CurveValues& start : CoarseStarts(rows, values, free, kPolishedStarts)) {
      Candidate candidate = Resolve(rows, start, free);
      if (!best && first_status == 0) first_status = candidate.polished.status;
      if (candidate.polished.converged &&
          (!best || candidate.polished.sum_of_squares < best->polished.sum_of_squares))
        best = candidate;
    }
    if (!best) {
      fit.problem = FitProblem::kNoConvergence;
      fit.solver_status = first_status;
      return fit;
    }
    values = best->polished.values;
    fit.solver_status = best->polished.status;
    free = best->free;
    at_bound = best->at_bound;
  }
  fit.free_parameters = Count(free);
  fit.degrees_of_freedom = value_count - fit.free_parameters;

  // theta_r up against theta_s is a flat curve, whose shape (alpha and n)
  // the points cannot tell, however the Jacobian's columns scale.
  bool flat = values[kSaturatedContent] - values[kResidualContent] <= kBoundTolerance &&
              (free[kLogAlpha] || free[kShapeN]);
  CurveUncertainty uncertainty;
  if (fit.free_parameters > 0) {
    uncertainty = EstimateUncertainty(rows, values, free, fit.degrees_of_freedom);
    if (flat || !uncertainty.identifiable) {
      fit.problem = FitProblem::kNotIdentifiable;
      return fit;
    }
  }

  for (std::size_t j = 0; j < kCurveParameterCount; ++j) {
    FittedParameter& parameter = fit.parameters[j];
    parameter.present = parameter.held || free[j] || at_bound[j];
    parameter.at_bound = at_bound[j];
    parameter.value = FileParameter(values, j);
    parameter.standard_error = uncertainty.standard_errors[j];
    parameter.interval = uncertainty.intervals[j];
    if (parameter.held) {
      parameter.value = *settings.held[j]; // as given, not through its fit form
    } else if (j == kLog10Conductivity) {
      parameter.value = std::pow(10.0, values[j]);
      if (parameter.interval)
        for (double& limit : *parameter.interval)
          limit = std::pow(10.0, limit);
    }
  }
  for (const FittedParameter& p : fit.parameters) {
    bool finite =
        std::isfinite(p.value) && (!p.standard_error || std::isfinite(*p.standard_error)) &&
        (!p.interval || (std::isfinite((*p.interval)[0]) && std::isfinite((*p.interval)[1])));
    if (p.present && !finite) {
      fit.problem = FitProblem::kNotFinite;
      return fit;
    }
  }
  fit.correlations = uncertainty.correlations;
  Eigen::VectorXd residuals(rows.rows());
  rows.Evaluate(values, residuals);
  fit.weighted_sum_of_squares = residuals.squaredNorm();
  double theta_sum = residuals.head(fit.theta_values).squaredNorm();
  fit.rmse = std::sqrt(theta_sum / fit.theta_values);
  if (!AllEqual(thetas)) fit.r2 = 1.0 - theta_sum / Spread(thetas);
  return fit;
}

bool PoorlyDetermined(std::size_t parameter, const FittedParameter& fitted) {
  if (!fitted.interval) return false;
  auto [low, high] = *fitted.interval;
  switch (parameter) {
  case kResidualContent:
  case kSaturatedContent:
    return high - low > kWidestContentInterval;
  case kShapeN: // n - 1, which is above 0
    low -= kLowestN;
    high -= kLowestN;
    break;
  default: // the bubbling pressure head and Ks, above 0
    break;
  }
  return !(low > 0) || high > kWidestIntervalRatio * low;
}

} // namespace soil
