// Each end is found in two stages: steps out from the estimate, doubled up
// to a largest step, until the profile leaves the interval or the search
// reaches the end of the parameter's scale (kParameterForms); then the
// Illinois variant of regula falsi between the last point inside and the
// first outside.
#include "soilscience/profile_interval.h"

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/fisher_f.hpp>

#include "soilscience/curve_solver.h"

namespace soil {

namespace {

// How many grid shapes each profile point restarts from.
constexpr std::size_t kProfileStarts = 2;
// Steps out, and steps of the root search, at most.
constexpr int kMostSteps = 24;
constexpr int kMostRootSteps = 30;
// The root search stops when its bracket is this narrow on the profile's
// scale, or the profile this close to the threshold, as a share of it.
constexpr double kScaleTolerance = 1e-7;
constexpr double kSumTolerance = 1e-9;

class Profile {
public:
  Profile(const CurveResiduals& residuals, const CurveValues& best, const CurveMask& estimated,
          std::size_t j)
      : residuals_(residuals), form_(kParameterForms[j]), j_(j), warm_(best), free_(estimated) {
    free_[j] = false;
    any_free_ = std::find(free_.begin(), free_.end(), true) != free_.end();
  }

  // The least sum of squares with parameter j at u on its profile scale.
  double At(double u) {
    CurveValues held = warm_;
    held[j_] = std::clamp(form_.fit_of_profile(u), form_.lower, form_.upper);
    if (!any_free_) return residuals_.WeightedSumOfSquares(held);
    SolvedCurve grid = SolveFromGrid(residuals_, held, free_, kProfileStarts);
    SolvedCurve warm = SolveFrom(residuals_, held, free_);
    const SolvedCurve* best = nullptr;
    for (const SolvedCurve* s : {&grid, &warm})
      if (s->status != SolveStatus::kFailed && (!best || s->sum_of_squares < best->sum_of_squares))
        best = s;
    if (!best) return std::numeric_limits<double>::infinity();
    warm_ = best->values;
    return best->sum_of_squares;
  }

private:
  const CurveResiduals& residuals_;
  const ParameterForm& form_;
  std::size_t j_;
  CurveValues warm_;
  CurveMask free_;
  bool any_free_ = false;
};

struct End {
  double u;
  bool at_end; ///< closed at the end of the scale
};

// One end of the interval, on the profile's scale, searching in `direction`.
End FindEnd(Profile& profile, const ParameterForm& form, double u0, double threshold,
            double direction) {
  const double limit = direction > 0 ? form.profile_upper : form.profile_lower;
  if ((limit - u0) * direction <= 0) return {limit, true};
  double inside = u0;
  double outside = u0;
  double p_inside = 0;
  double p_outside = 0;
  double step = form.profile_step;
  bool bracketed = false;
  for (int k = 0; k < kMostSteps; ++k) {
    double u = inside + direction * step;
    if ((limit - u) * direction <= 0) u = limit;
    double p = profile.At(u);
    if (p > threshold) {
      outside = u;
      p_outside = p;
      bracketed = true;
      break;
    }
    inside = u;
    p_inside = p;
    if (u == limit) return {limit, true};
    step = std::min(2 * step, form.largest_profile_step);
  }
  if (!bracketed) return {inside, true};
  if (inside == u0) p_inside = profile.At(u0);
  // Illinois: regula falsi that halves the weight of an end kept twice.
  double f_in = p_inside - threshold;
  double f_out = std::isfinite(p_outside) ? p_outside - threshold : 1.0;
  int side = 0; // which end moved last: -1 the outside, +1 the inside
  for (int k = 0; k < kMostRootSteps; ++k) {
    if (std::abs(outside - inside) <= kScaleTolerance * (1 + std::abs(inside))) break;
    double u = (inside * f_out - outside * f_in) / (f_out - f_in);
    if (!(std::min(inside, outside) < u && u < std::max(inside, outside)))
      u = 0.5 * (inside + outside);
    double p = profile.At(u);
    double f = std::isfinite(p) ? p - threshold : 1.0;
    if (f > 0) {
      outside = u;
      f_out = f;
      if (side == -1) f_in /= 2;
      side = -1;
    } else {
      inside = u;
      f_in = f;
      if (std::abs(f) <= kSumTolerance * threshold) break;
      if (side == 1) f_out /= 2;
      side = 1;
    }
  }
  return {inside, false};
}

} // namespace

double ProfileThreshold(double sum_of_squares, int degrees_of_freedom) {
  double dof = degrees_of_freedom;
  double f = boost::math::quantile(boost::math::fisher_f(1.0, dof), 0.95);
  return sum_of_squares * (1.0 + f / dof);
}

ProfileInterval ProfileIntervalOf(const CurveResiduals& residuals, const CurveValues& best,
                                  const CurveMask& estimated, std::size_t j, double threshold) {
  const ParameterForm& form = kParameterForms[j];
  Profile profile(residuals, best, estimated, j);
  double u0 = std::clamp(form.profile(best[j]), form.profile_lower, form.profile_upper);
  ProfileInterval result;
  std::array<End, 2> ends{FindEnd(profile, form, u0, threshold, -1.0),
                          FindEnd(profile, form, u0, threshold, 1.0)};
  // The profile's scale rises with the file's form for every parameter.
  result.interval[0] = ends[0].at_end ? form.file_lower : form.file(form.fit_of_profile(ends[0].u));
  result.interval[1] = ends[1].at_end ? form.file_upper : form.file(form.fit_of_profile(ends[1].u));
  result.one_sided = ends[0].at_end || ends[1].at_end;
  result.upper_limit_not_identified = ends[1].at_end && form.upper_end_unidentified;
  return result;
}

} // namespace soil
