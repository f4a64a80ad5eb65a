// Each end is found in two stages: steps out from the estimate until the
// profile leaves the interval or the search reaches the end of the
// parameter's scale (kParameterForms); then a root search between the last
// point inside and the first outside. Both work on
// the signed root of the profile, sqrt(SSE(p) - SSE_min), which is close to
// linear in p where the curve is (exactly so for a linear model): each step
// out aims a little beyond where the line through the estimate and the last
// point reaches the threshold, within a largest step, and interpolation on
// it needs few steps.
#include "fit/profile_interval.h"

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/fisher_f.hpp>

namespace soil {

namespace {

// Steps out, and steps of the root search, at most.
constexpr int kMostSteps = 24;
constexpr int kMostRootSteps = 30;
// The root search stops when its bracket is this narrow on the profile's
// scale, or the profile this close to the threshold, as a share of it.
constexpr double kScaleTolerance = 1e-7;
constexpr double kSumTolerance = 1e-9;
// Each step out aims this share beyond the line's crossing, so that it
// lands just outside, and grows at most this many times over the last.
constexpr double kAimBeyond = 1.1;
constexpr double kMostGrowth = 4.0;

class Profile {
public:
  Profile(const CurveResiduals& residuals, ShapeCells& cells, const CurveValues& best,
          const CurveMask& estimated, std::size_t j)
      : residuals_(residuals), form_(kParameterForms[j]), j_(j), held_(best),
        point_(residuals, cells, best, FreeOf(estimated, j), j) {
    CurveMask free = FreeOf(estimated, j);
    any_free_ = std::find(free.begin(), free.end(), true) != free.end();
  }

  // The least sum of squares with parameter j at u on its profile scale.
  void Restart() { point_.Restart(); }

  double At(double u) {
    double value = std::clamp(form_.fit_of_profile(u), form_.lower, form_.upper);
    if (any_free_) return point_.At(value);
    held_[j_] = value;
    return residuals_.WeightedSumOfSquares(held_);
  }

private:
  static CurveMask FreeOf(CurveMask estimated, std::size_t j) {
    estimated[j] = false;
    return estimated;
  }

  const CurveResiduals& residuals_;
  const ParameterForm& form_;
  std::size_t j_;
  CurveValues held_;
  ProfilePoint point_;
  bool any_free_ = false;
};

struct End {
  double u;
  bool at_end; ///< closed at the end of the scale
};

// One end of the interval, on the profile's scale, searching in `direction`
// from the estimate u0 of sum of squares `least` up to `limit`, first by
// `first_step`.
End FindEnd(Profile& profile, const ParameterForm& form, double u0, double least, double threshold,
            double direction, double limit, double first_step) {
  if ((limit - u0) * direction <= 0) return {limit, true};
  // The signed root less its value at the threshold: < 0 inside.
  const double root = std::sqrt(std::max(threshold - least, 0.0));
  auto gap = [&](double p) {
    return std::isfinite(p) ? std::sqrt(std::max(p - least, 0.0)) - root : root;
  };
  double inside = u0;
  double outside = u0;
  double f_in = -root;
  double f_out = 0;
  double step = first_step;
  bool bracketed = false;
  for (int k = 0; k < kMostSteps; ++k) {
    double u = inside + direction * step;
    if ((limit - u) * direction <= 0) u = limit;
    double p = profile.At(u);
    if (p > threshold) {
      outside = u;
      f_out = gap(p);
      bracketed = true;
      break;
    }
    inside = u;
    f_in = gap(p);
    if (u == limit) return {limit, true};
    double reach = std::abs(inside - u0);
    double grown = std::min(kMostGrowth * step, form.largest_profile_step);
    step =
        f_in + root > 0 ? std::min(reach * (kAimBeyond * root / (f_in + root) - 1), grown) : grown;
    step = std::max(step, kScaleTolerance * (1 + std::abs(inside)));
  }
  if (!bracketed) return {inside, true};
  // The root: inverse quadratic interpolation through the last three
  // points, the signed root nearly linear, kept within the bracket; regula
  // falsi between its ends where that leaves it; and halving after an end
  // kept three times, or when the last point is not twice as close to the
  // threshold as the one two before (a profile with a step, where the
  // interpolation creeps). A point whose profile is this close to the
  // threshold is the end, on either side of it.
  std::array<double, 3> us{u0, inside, outside};
  std::array<double, 3> fs{-root, f_in, f_out};
  int kept = 0; // steps in a row that moved the same end
  int last_side = 0;
  for (int k = 0; k < kMostRootSteps; ++k) {
    if (std::abs(outside - inside) <= kScaleTolerance * (1 + std::abs(inside))) break;
    const double low = std::min(inside, outside);
    const double high = std::max(inside, outside);
    double u = 0.5 * (inside + outside);
    const bool creeping = k >= 2 && std::abs(fs[2]) > 0.5 * std::abs(fs[0]);
    if (kept < 3 && !creeping) {
      u = (inside * f_out - outside * f_in) / (f_out - f_in);
      if (fs[0] != fs[1] && fs[0] != fs[2] && fs[1] != fs[2]) {
        double q = us[0] * fs[1] * fs[2] / ((fs[0] - fs[1]) * (fs[0] - fs[2])) +
                   us[1] * fs[0] * fs[2] / ((fs[1] - fs[0]) * (fs[1] - fs[2])) +
                   us[2] * fs[0] * fs[1] / ((fs[2] - fs[0]) * (fs[2] - fs[1]));
        if (low < q && q < high) u = q;
      }
      if (!(low < u && u < high)) u = 0.5 * (inside + outside);
    }
    double p = profile.At(u);
    double f = gap(p);
    if (std::abs(p - threshold) <= kSumTolerance * threshold) return {u, false};
    int side = p > threshold ? -1 : 1;
    if (side < 0) {
      outside = u;
      f_out = f;
    } else {
      inside = u;
      f_in = f;
    }
    kept = side == last_side ? kept + 1 : 1;
    last_side = side;
    us = {us[1], us[2], u};
    fs = {fs[1], fs[2], f};
  }
  return {inside, false};
}

} // namespace

double ProfileThreshold(double sum_of_squares, int degrees_of_freedom) {
  double dof = degrees_of_freedom;
  double f = boost::math::quantile(boost::math::fisher_f(1.0, dof), 0.95);
  return sum_of_squares * (1.0 + f / dof);
}

ProfileInterval ProfileIntervalOf(const CurveResiduals& residuals, ShapeCells& cells,
                                  const CurveValues& best, const CurveMask& estimated,
                                  std::size_t j, double threshold,
                                  const std::optional<std::array<double, 2>>& wald) {
  const ParameterForm& form = kParameterForms[j];
  Profile profile(residuals, cells, best, estimated, j);
  // The ends of the search: the scale's; but the ends of a value without
  // limits (the bubbling pressure head, Ks) are practical caps, and where
  // the estimate lies beyond one, the search reaches as far beyond the
  // estimate as the caps lie apart, so that the interval holds it.
  std::array<double, 2> scale{form.profile_lower, form.profile_upper};
  const std::array<double, 2> file_ends{form.file_lower, form.file_upper};
  std::array<bool, 2> moved{};
  double u0 = form.profile(best[j]);
  if (std::isinf(form.lower) && std::isinf(form.upper) && std::isfinite(u0)) {
    const double span = form.profile_upper - form.profile_lower;
    moved[0] = u0 < scale[0];
    moved[1] = u0 > scale[1];
    if (moved[0]) scale[0] = u0 - span;
    if (moved[1]) scale[1] = u0 + span;
  }
  u0 = std::clamp(u0, scale[0], scale[1]);
  double least = std::min(residuals.WeightedSumOfSquares(best), threshold);
  ProfileInterval result;
  // The first step to each end: to the Wald interval's end, where that lies
  // within the profile's scale; else, for the upper end, as far as the
  // lower end lies; else the form's first step.
  auto wald_step = [&](std::size_t side) -> std::optional<double> {
    if (!wald) return std::nullopt;
    double u = form.profile(form.fit(form.file_of_interval((*wald)[side])));
    double step = std::abs(u - u0);
    if (!std::isfinite(u) || !(step > 0)) return std::nullopt;
    return std::clamp(step, kScaleTolerance * (1 + std::abs(u0)), form.largest_profile_step);
  };
  End lower = FindEnd(profile, form, u0, least, threshold, -1.0, scale[0],
                      wald_step(0).value_or(form.profile_step));
  double mirror = lower.at_end ? form.profile_step
                               : std::clamp(u0 - lower.u, kScaleTolerance * (1 + std::abs(u0)),
                                            form.largest_profile_step);
  profile.Restart();
  std::array<End, 2> ends{lower, FindEnd(profile, form, u0, least, threshold, 1.0, scale[1],
                                         wald_step(1).value_or(mirror))};
  // The profile's scale rises with the file's form for every parameter.
  for (std::size_t side = 0; side < 2; ++side)
    result.interval[side] = ends[side].at_end && !moved[side]
                                ? file_ends[side]
                                : form.file(form.fit_of_profile(ends[side].u));
  result.one_sided = ends[0].at_end || ends[1].at_end;
  result.upper_limit_not_identified = ends[1].at_end && form.upper_end_unidentified;
  return result;
}

} // namespace soil
