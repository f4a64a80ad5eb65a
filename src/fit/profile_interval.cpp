// Each end is found in two stages: steps out from the estimate until the
// profile leaves the interval or the search reaches the end of the
// parameter's scale (kParameterForms); then a root search between the last
// point inside and the first outside. Both work on
// the signed root of the profile, sqrt(SSE(p) - SSE_min), which is close to
// linear in p where the curve is (exactly so for a linear model): each step
// out aims a little beyond where the line through the estimate and the last
// point reaches the threshold, within a largest step, and interpolation on
// it needs few steps. The root search's points, close together, are
// searched near the last point inside alone (ProfilePoint::Near). Then the
// end checks itself: the point that closed the search (the first outside,
// or the one on the threshold) is searched again more widely
// (ProfilePoint::Verify), from the last point inside and from more starts;
// one whose least lies below the threshold after all (its first search
// ended in a higher basin, or started far from the lowest) is inside, and
// the search steps on from it.
#include "fit/profile_interval.h"

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/fisher_f.hpp>

namespace soil {

namespace {

// Steps out, and steps of the root search, at most; and how many times an
// end found may turn out to lie inside and the search go on.
constexpr int kMostSteps = 24;
constexpr int kMostRootSteps = 30;
constexpr int kMostVerifications = 4;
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
      : residuals_(residuals), form_(kParameterForms[j]), j_(j), best_(best), held_(best),
        point_(residuals, cells, best, FreeOf(estimated, j), j) {
    CurveMask free = FreeOf(estimated, j);
    any_free_ = std::find(free.begin(), free.end(), true) != free.end();
  }

  void Restart() { point_.Restart(); }

  // The least sum of squares with parameter j at u on its profile scale.
  double At(double u) {
    if (!any_free_) return Exact(u);
    return point_.At(ValueAt(u));
  }

  // The same searched only near `start`, or more widely, from `start` too.
  double Near(double u, const CurveValues& start) {
    if (!any_free_) return Exact(u);
    return point_.Near(ValueAt(u), start);
  }
  double Verify(double u, const CurveValues& start) {
    if (!any_free_) return Exact(u);
    return point_.Verify(ValueAt(u), start);
  }

  // The values of the last point.
  const CurveValues& values() const { return any_free_ ? point_.values() : held_; }
  const CurveValues& best() const { return best_; }

private:
  static CurveMask FreeOf(CurveMask estimated, std::size_t j) {
    estimated[j] = false;
    return estimated;
  }
  double ValueAt(double u) const {
    return std::clamp(form_.fit_of_profile(u), form_.lower, form_.upper);
  }
  double Exact(double u) {
    held_[j_] = ValueAt(u);
    return residuals_.WeightedSumOfSquares(held_);
  }

  const CurveResiduals& residuals_;
  const ParameterForm& form_;
  std::size_t j_;
  CurveValues best_;
  CurveValues held_;
  ProfilePoint point_;
  bool any_free_ = false;
};

struct End {
  double u;
  bool at_end; ///< closed at the end of the scale
};

// The search for one end of the interval, on the profile's scale, in
// `direction` from the estimate u0 of sum of squares `least` up to `limit`.
class EndSearch {
public:
  EndSearch(Profile& profile, const ParameterForm& form, double u0, double least, double threshold,
            double direction, double limit)
      : profile_(profile), form_(form), u0_(u0), least_(least), threshold_(threshold),
        direction_(direction), limit_(limit), root_(std::sqrt(std::max(threshold - least, 0.0))),
        inside_(u0), f_in_(-root_), inside_values_(profile.best()) {}

  End Find(double first_step) {
    if ((limit_ - u0_) * direction_ <= 0) return {limit_, true};
    double step = first_step;
    for (int verified = 0;; ++verified) {
      if (!StepOut(step)) return {inside_, true};
      Closed closed = Root();
      if (verified == kMostVerifications) return {closed.end, false};
      // The point that closed it, searched again: still outside (or on the
      // threshold), or inside after all, and the search goes on from it.
      double p = profile_.Verify(closed.check, inside_values_);
      bool below = closed.on_threshold ? p < threshold_ * (1 - kSumTolerance) : !(p > threshold_);
      if (!below) return {closed.end, false};
      Inside(closed.check, p);
      step = NextStep(form_.profile_step);
    }
  }

private:
  // The end a root search closed at, and the point that closed it: the
  // first outside, or one on the threshold.
  struct Closed {
    double end;
    double check;
    bool on_threshold;
  };

  // The signed root less its value at the threshold: < 0 inside.
  double Gap(double p) const {
    return std::isfinite(p) ? std::sqrt(std::max(p - least_, 0.0)) - root_ : root_;
  }

  void Inside(double u, double p) {
    inside_ = u;
    f_in_ = Gap(p);
    inside_values_ = profile_.values();
  }

  // The step after a point inside: aimed a little beyond where the line
  // through the estimate and it reaches the threshold.
  double NextStep(double last) const {
    double reach = std::abs(inside_ - u0_);
    double grown = std::min(kMostGrowth * last, form_.largest_profile_step);
    double step = f_in_ + root_ > 0
                      ? std::min(reach * (kAimBeyond * root_ / (f_in_ + root_) - 1), grown)
                      : grown;
    return std::max(step, kScaleTolerance * (1 + std::abs(inside_)));
  }

  // Steps out from the last point inside until one is outside (true), or
  // the search reaches the limit inside or runs out of steps (false).
  bool StepOut(double step) {
    for (int k = 0; k < kMostSteps; ++k) {
      double u = inside_ + direction_ * step;
      if ((limit_ - u) * direction_ <= 0) u = limit_;
      double p = profile_.At(u);
      if (p > threshold_) {
        outside_ = u;
        f_out_ = Gap(p);
        return true;
      }
      Inside(u, p);
      if (u == limit_) return false;
      step = NextStep(step);
    }
    return false;
  }

  // The root: inverse quadratic interpolation through the last three
  // points, the signed root nearly linear, kept within the bracket; regula
  // falsi between its ends where that leaves it; and halving after an end
  // kept three times, or when the last point is not twice as close to the
  // threshold as the one two before (a profile with a step, where the
  // interpolation creeps). A point whose profile is this close to the
  // threshold is the end, on either side of it.
  Closed Root() {
    std::array<double, 3> us{u0_, inside_, outside_};
    std::array<double, 3> fs{-root_, f_in_, f_out_};
    int kept = 0; // steps in a row that moved the same end
    int last_side = 0;
    for (int k = 0; k < kMostRootSteps; ++k) {
      if (std::abs(outside_ - inside_) <= kScaleTolerance * (1 + std::abs(inside_))) break;
      const double low = std::min(inside_, outside_);
      const double high = std::max(inside_, outside_);
      double u = 0.5 * (inside_ + outside_);
      const bool creeping = k >= 2 && std::abs(fs[2]) > 0.5 * std::abs(fs[0]);
      if (kept < 3 && !creeping) {
        u = (inside_ * f_out_ - outside_ * f_in_) / (f_out_ - f_in_);
        if (fs[0] != fs[1] && fs[0] != fs[2] && fs[1] != fs[2]) {
          double q = us[0] * fs[1] * fs[2] / ((fs[0] - fs[1]) * (fs[0] - fs[2])) +
                     us[1] * fs[0] * fs[2] / ((fs[1] - fs[0]) * (fs[1] - fs[2])) +
                     us[2] * fs[0] * fs[1] / ((fs[2] - fs[0]) * (fs[2] - fs[1]));
          if (low < q && q < high) u = q;
        }
        if (!(low < u && u < high)) u = 0.5 * (inside_ + outside_);
      }
      // Near the last point inside alone: the bracket is narrow, and its
      // end is checked.
      double p = profile_.Near(u, inside_values_);
      double f = Gap(p);
      if (std::abs(p - threshold_) <= kSumTolerance * threshold_) return {u, u, true};
      int side = p > threshold_ ? -1 : 1;
      if (side < 0) {
        outside_ = u;
        f_out_ = f;
      } else {
        Inside(u, p);
      }
      kept = side == last_side ? kept + 1 : 1;
      last_side = side;
      us = {us[1], us[2], u};
      fs = {fs[1], fs[2], f};
    }
    return {inside_, outside_, false};
  }

  Profile& profile_;
  const ParameterForm& form_;
  const double u0_;
  const double least_;
  const double threshold_;
  const double direction_;
  const double limit_;
  const double root_;
  double inside_;
  double f_in_;
  CurveValues inside_values_;
  double outside_ = 0;
  double f_out_ = 0;
};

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
  // limits (Ks) are practical caps, and where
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
  End lower = EndSearch(profile, form, u0, least, threshold, -1.0, scale[0])
                  .Find(wald_step(0).value_or(form.profile_step));
  double mirror = lower.at_end ? form.profile_step
                               : std::clamp(u0 - lower.u, kScaleTolerance * (1 + std::abs(u0)),
                                            form.largest_profile_step);
  profile.Restart();
  std::array<End, 2> ends{lower, EndSearch(profile, form, u0, least, threshold, 1.0, scale[1])
                                     .Find(wald_step(1).value_or(mirror))};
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
