/*
 * Turns one sample's measured points into fitted curve parameters, or into the reason why none can
 * be given. FitCurves tallies the points, puts held values into the fit's own form, turns away
 * samples with too few values or heads, and only then runs the grid solver. A parameter that ends
 * on a limit moves from the free mask to the bound mask, and the two masks steer the degrees of
 * freedom, standard errors and intervals. CheckHeldValues has to pass beforehand, because
 * FitCurves does not test held values itself. KsExtrapolatedFrom and PoorlyDetermined judge a
 * finished fit.
 */
#include "fit/curve_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fit/curve_residuals.h"
#include "fit/curve_solver.h"
#include "fit/fit_uncertainty.h"
#include "fit/profile_interval.h"
#include "fit/start_grid.h"

namespace soil {

namespace {

// How many of the grid's best shapes are polished: retention curves have
// a few local minima, rarely more than two that matter.
constexpr std::size_t kPolishedStarts = 3;

// The sum of squares about the mean.
template <typename Values> double Spread(const Values& values) {
  // Without this an empty sample would divide 0 by 0 below and return NaN.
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

// Looks for the first neighbouring pair that differs, so an empty or single-value list counts as
// all equal.
bool AllEqual(std::span<const double> values) {
  return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}

// w = sum (theta - mean)² / sum (log10 K - mean)²; 1 when either kind of
// value is all the same, so that neither kind of point is ignored.
double DefaultWeight(std::span<const double> thetas, std::span<const double> log_k) {
  // Also covers a sample without conductivities, as an empty list counts as equal. The values are
  // compared rather than their spreads because a rounded mean can leave equal values a tiny spread
  // above 0.
  if (AllEqual(log_k) || AllEqual(thetas)) return 1.0;
  // Water contents 0.1 and 0.3 spread by 0.02 and log10 K of -2 and -4 by 2, which gives w = 0.01.
  return Spread(thetas) / Spread(log_k);
}

int Count(const CurveMask& mask) {
  return static_cast<int>(std::count(mask.begin(), mask.end(), true));
}

// The share of the way from theta_r to theta_s of every water content
// point, at `values`: on a plateau when all are within kPlateau of one end.
constexpr double kPlateau = 0.05;

Undetermined WhyUndetermined(const CurveResiduals& rows, const CurveValues& values,
                             std::size_t parameter) {
  double lowest = 1;
  double highest = 0;
  for (double log_head : rows.theta_log_heads()) {
    double se = EffectiveSaturationAt(values[kShapeN], values[kLogAlpha] + log_head);
    lowest = std::min(lowest, se);
    highest = std::max(highest, se);
  }
  // The plateau tests come first and apply whichever parameter is asked about: saturations from
  // 0.01 to 0.04 are a dry plateau, from 0.97 to 0.99 a wet one. Only points that fit neither get
  // an answer that depends on the parameter.
  if (highest <= kPlateau) return Undetermined::kDryPlateau;
  if (lowest >= 1 - kPlateau) return Undetermined::kWetPlateau;
  if (parameter == kSaturatedContent) return Undetermined::kNoWetPoint;
  if (parameter == kResidualContent) return Undetermined::kNoDryPoint;
  return Undetermined::kDependent;
}

// The file's value of one held at a limit of the fit: that limit, which
// the way through the fit's form may miss by a rounding (hb = 1/alpha).
double FileValueOnALimit(std::size_t j, double fit_value) {
  const ParameterForm& form = kParameterForms[j];
  double value = form.file(fit_value);
  // Picks the nearer limit instead of matching lower to lower, since hb = 1/alpha turns the order
  // round: the lower limit of ln alpha is the upper one of hb.
  return std::abs(value - form.file_lower) <= std::abs(value - form.file_upper) ? form.file_lower
                                                                                : form.file_upper;
}

} // namespace

std::optional<HeldValueProblem> CheckHeldValues(const FitSettings& settings) {
  const auto& held = settings.held;
  // NaN compares false with every limit, so the range tests alone would let it through.
  auto bad = [](double v) { return !std::isfinite(v); };
  if (const auto& r = held[kResidualContent]; r && (bad(*r) || *r < 0 || *r >= 1))
    return HeldValueProblem{kResidualContent, "must be at least 0 and below 1"};
  if (const auto& s = held[kSaturatedContent]; s && (bad(*s) || *s <= 0 || *s > 1))
    return HeldValueProblem{kSaturatedContent, "must be above 0 and at most 1"};
  // Each content has passed its own range by now, so only their order is left to test; theta_r is
  // the one reported.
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
  std::vector<double> thetas;
  std::vector<double> log_k;
  for (const CurvePoint& point : points) {
    if (point.theta) {
      // The first water content sets both heads outright; otherwise the initial 0 would win every
      // minimum. The test relies on the push_back coming afterwards.
      fit.wettest_head = thetas.empty() ? point.head : std::min(fit.wettest_head, point.head);
      fit.driest_head = thetas.empty() ? point.head : std::max(fit.driest_head, point.head);
      thetas.push_back(*point.theta);
    }
    if (point.log10_conductivity) {
      fit.wettest_conductivity_head =
          log_k.empty() ? point.head : std::min(fit.wettest_conductivity_head, point.head);
      log_k.push_back(*point.log10_conductivity);
    }
  }
  fit.theta_values = static_cast<int>(thetas.size());
  fit.conductivity_values = static_cast<int>(log_k.size());
  const bool conductivities = fit.conductivity_values > 0;
  double weight =
      settings.conductivity_weight ? *settings.conductivity_weight : DefaultWeight(thetas, log_k);
  CurveResiduals rows(points, weight, settings.code);
  fit.distinct_heads = static_cast<int>(rows.distinct_theta_heads());

  CurveValues values{};
  CurveMask free{};
  CurveMask at_bound{};
  for (std::size_t j = 0; j < kCurveParameterCount; ++j) {
    if (settings.held[j]) {
      // The solver works in the fit's form: a held head of 100 cm becomes ln alpha = ln 0.01,
      // about -4.6.
      values[j] = kParameterForms[j].fit(*settings.held[j]);
      fit.parameters[j].held = true;
    } else {
      // Without conductivities an unheld Ks is neither free nor held, and so ends up not present.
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
  // Leaves at least one degree of freedom: five free parameters need six values, of both kinds
  // together.
  if (value_count < fit.free_parameters + 1) {
    fit.problem = FitProblem::kTooFewValues;
    return fit;
  }
  // Repeated measurements at one head add values but no new place on the curve, so four free
  // retention parameters need four different heads.
  if (fit.distinct_heads < fit.retention_free) {
    fit.problem = FitProblem::kTooFewHeads;
    return fit;
  }

  if (conductivities) fit.conductivity_weight = weight;

  if (fit.free_parameters > 0) {
    SolvedCurve best = SolveFromGrid(rows, values, free, kPolishedStarts);
    if (best.status == SolveStatus::kFailed) {
      fit.problem = FitProblem::kNoConvergence;
      return fit;
    }
    values = best.values;
    at_bound = best.at_bound;
    // From here on free means still free at the optimum; a parameter stopped by a limit is found
    // only in at_bound.
    for (std::size_t j = 0; j < kCurveParameterCount; ++j)
      free[j] = free[j] && !at_bound[j];
  }
  fit.interval_method = settings.intervals;
  CurveMask estimated{};
  for (std::size_t j = 0; j < kCurveParameterCount; ++j)
    estimated[j] = free[j] || at_bound[j];
  // With 10 values and five parameters solved for, one of them on a limit, profile intervals leave
  // 10 - 5 = 5 degrees of freedom and Wald intervals 10 - 4 = 6.
  fit.free_parameters = Count(fit.interval_method == IntervalMethod::kProfile ? estimated : free);
  fit.degrees_of_freedom = value_count - fit.free_parameters;

  // theta_r up against theta_s is a flat curve: no soil's, and one whose
  // shape (alpha and n) the points cannot tell, however the Jacobian's
  // columns scale. Where the shape is held or at its limits, the flat
  // curve is every point at theta_s: theta_r is told by none of them.
  const bool flat = values[kSaturatedContent] - values[kResidualContent] <= kBoundTolerance;
  if (flat) {
    fit.problem = FitProblem::kNotIdentifiable;
    if (!free[kLogAlpha] && !free[kShapeN]) {
      const std::size_t untold =
          settings.held[kResidualContent] ? kSaturatedContent : kResidualContent;
      fit.undetermined = untold;
      fit.undetermined_why = WhyUndetermined(rows, values, untold);
    }
    return fit;
  }
  CurveUncertainty uncertainty;
  if (fit.free_parameters > 0) {
    // Takes its own degrees of freedom, counted over the free parameters alone, because
    // fit.degrees_of_freedom may also count those on a limit.
    uncertainty = EstimateUncertainty(rows, values, free, value_count - Count(free));
    if (!uncertainty.identifiable) {
      fit.problem = FitProblem::kNotIdentifiable;
      if (uncertainty.dependent) {
        fit.undetermined = uncertainty.dependent;
        fit.undetermined_why = WhyUndetermined(rows, values, *uncertainty.dependent);
      }
      return fit;
    }
  }

  for (std::size_t j = 0; j < kCurveParameterCount; ++j) {
    FittedParameter& parameter = fit.parameters[j];
    parameter.present = parameter.held || free[j] || at_bound[j];
    parameter.at_bound = at_bound[j];
    if (parameter.held)
      parameter.value = *settings.held[j]; // as given, not through its fit form
    else if (at_bound[j])
      parameter.value = FileValueOnALimit(j, values[j]);
    else
      parameter.value = kParameterForms[j].file(values[j]);
    parameter.standard_error = uncertainty.standard_errors[j];
    parameter.interval = uncertainty.intervals[j];
    if (parameter.interval)
      for (double& limit : *parameter.interval)
        limit = kParameterForms[j].file_of_interval(limit);
    // Only the reported copy is dropped; uncertainty.intervals keeps the Wald interval in the
    // fit's form, which ProfileIntervalOf is handed below.
    if (fit.interval_method == IntervalMethod::kProfile) parameter.interval.reset();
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
  if (fit.interval_method == IntervalMethod::kProfile) {
    // One threshold, set by the sum of squares at the optimum, serves every parameter's profile,
    // and the cells are likewise built once and shared.
    double threshold = ProfileThreshold(rows.WeightedSumOfSquares(values), fit.degrees_of_freedom);
    ShapeCells cells(rows);
    for (std::size_t j = 0; j < kCurveParameterCount; ++j) {
      if (!estimated[j]) continue;
      ProfileInterval profile =
          ProfileIntervalOf(rows, cells, values, estimated, j, threshold, uncertainty.intervals[j]);
      FittedParameter& parameter = fit.parameters[j];
      parameter.interval = profile.interval;
      parameter.one_sided = profile.one_sided;
      parameter.upper_limit_not_identified = profile.upper_limit_not_identified;
    }
  }
  Eigen::VectorXd residuals(rows.rows());
  rows.Evaluate(values, residuals);
  fit.weighted_sum_of_squares = residuals.squaredNorm();
  double theta_sum = residuals.head(static_cast<Eigen::Index>(rows.thetas().size())).squaredNorm() +
                     rows.theta_within();
  fit.rmse = std::sqrt(theta_sum / fit.theta_values);
  // Guards the division by a zero spread. A theta_sum of 0.002 against a spread of 0.05 gives
  // 0.96; a curve that fits worse than the mean gives a negative value.
  if (!AllEqual(thetas)) fit.r2 = 1.0 - theta_sum / Spread(thetas);
  return fit;
}

std::optional<double> KsExtrapolatedFrom(const CurveFit& fit) {
  const FittedParameter& ks = fit.parameters[kLog10Conductivity];
  const FittedParameter& head = fit.parameters[kLogAlpha];
  if (!ks.present || ks.held || fit.conductivity_values == 0 || !head.present) return std::nullopt;
  // With a bubbling pressure head of 20 cm the bar is 200 cm: a wettest conductivity at 300 cm is
  // returned, one at 150 cm is not.
  if (!(fit.wettest_conductivity_head > kExtrapolatedHeadRatio * head.value)) return std::nullopt;
  return fit.wettest_conductivity_head;
}

bool PoorlyDetermined(std::size_t parameter, const FittedParameter& fitted) {
  if (!fitted.interval) return false;
  auto [low, high] = *fitted.interval;
  switch (parameter) {
  case kResidualContent:
  case kSaturatedContent:
    return high - low > kWidestContentInterval;
  case kShapeN: // n - 1, which is above 0
    // The ratio test needs the distance from 1: an interval of 1.1 to 2.5 becomes 0.1 to 1.5, a
    // ratio of 15 and so poor, though the raw ends differ only 2.3 times.
    low -= kLowestN;
    high -= kLowestN;
    break;
  default: // the bubbling pressure head and Ks, above 0
    break;
  }
  // Multiplying instead of dividing needs no care for a zero lower end, and the negated comparison
  // counts a NaN lower end as poor too.
  return !(low > 0) || high > kWidestIntervalRatio * low;
}

} // namespace soil
