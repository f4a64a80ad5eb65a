// The five values that describe a sample's water retention and conductivity
// curves, as the fit works on them, and the limits they are held in.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "science/conductivity_limits.h"
#include "science/van_genuchten.h"

namespace soil {

/// The places of the values in a CurveValues. The fit works on ln alpha and
/// log10 Ks; the file holds the bubbling pressure head 1/alpha and Ks.
enum CurveParameter : std::size_t {
  kResidualContent,   ///< theta_r (vol/vol)
  kSaturatedContent,  ///< theta_s (vol/vol)
  kLogAlpha,          ///< ln alpha, alpha in 1/cm
  kShapeN,            ///< van Genuchten n
  kLog10Conductivity, ///< log10 Ks, Ks in cm/s
};
inline constexpr std::size_t kCurveParameterCount = 5;

using CurveValues = std::array<double, kCurveParameterCount>;
/// One flag per value, in the order of CurveParameter.
using CurveMask = std::array<bool, kCurveParameterCount>;

/// The limits the fit keeps: 0 <= theta_r < theta_s <= 1, the bubbling
/// pressure head 1/alpha from 1e-3 to 1e6 cm (a value the points do not
/// bound, as they rarely do at either end, would go anywhere) and
/// 1 < n < 20.
inline constexpr double kLowestBubblingHead = 1e-3;
inline constexpr double kHighestBubblingHead = 1e6;
inline constexpr double kLowestN = 1.0;
inline constexpr double kHighestN = 20.0;

/// A free value this close to one of its limits (theta_r = 0, theta_s = 1,
/// ln alpha at one of its own, n = 1 or 20) is held there while the rest is
/// fitted, and let go again when moving it inside lowers the sum of squares.
inline constexpr double kNearLimit = 1e-3;
/// theta_s - theta_r this small is a flat curve, whose shape the points
/// cannot tell.
inline constexpr double kBoundTolerance = 1e-6;

/// One value in each of its forms. Every conversion between them goes
/// through kParameterForms.
struct ParameterForm {
  /// The file's form of the fit's variable: theta_r, theta_s and n as they
  /// are, the bubbling pressure head hb = exp(-ln alpha) in cm, Ks =
  /// 10^log10 Ks in cm/s; and back.
  double (*file)(double fit);
  double (*fit)(double file);
  /// The scale of its standard error and its Wald interval, and the slope
  /// of that scale in the fit's variable: the file's form, but log10 Ks for
  /// Ks; and the file's form of a point on that scale.
  double (*interval)(double fit);
  double (*interval_slope)(double fit);
  double (*file_of_interval)(double interval);
  /// The limits of the fit's variable (infinite where it has none), and
  /// how close to each a free value is held there (0: only on it).
  double lower;
  double upper;
  double near_lower;
  double near_upper;
  /// The scale of its profile-likelihood interval, and back: theta_r,
  /// theta_s and log10 Ks as they are, log hb, and log(n - 1).
  double (*profile)(double fit);
  double (*fit_of_profile)(double profile);
  /// The ends of the profile's search on that scale, and the file's value
  /// that an interval reaching each is closed at: the limits of theta_r,
  /// theta_s, hb and n; a practical cap for Ks, which has none.
  double profile_lower;
  double profile_upper;
  double file_lower;
  double file_upper;
  /// An interval that reaches its upper end there says nothing of the
  /// value's upper limit (n = 20, hb = 1e6 cm, the cap of Ks).
  bool upper_end_unidentified;
  /// The first step of the profile's search from the estimate, doubled
  /// while the profile stays within the interval, up to the largest.
  double profile_step;
  double largest_profile_step;
};

namespace parameter_form {
inline double Same(double v) {
  return v;
}
inline double One(double) {
  return 1.0;
}
inline double HeadOfLogAlpha(double log_alpha) {
  return std::exp(-log_alpha);
}
inline double LogAlphaOfHead(double head) {
  return -std::log(head);
}
inline double HeadSlope(double log_alpha) {
  return -std::exp(-log_alpha);
}
inline double PowerOfTen(double v) {
  return std::pow(10.0, v);
}
inline double Log10(double v) {
  return std::log10(v);
}
inline double Negated(double v) {
  return -v;
}
inline double LogNMinusOne(double n) {
  return std::log(n - kLowestN);
}
inline double NOfLog(double u) {
  return kLowestN + std::exp(u);
}
// The practical caps of Ks: 1e-15 cm/s, far below the least a clay has,
// and the most any soil has.
inline constexpr double kLowestLog10Ks = -15;
inline constexpr double kNone = std::numeric_limits<double>::infinity();

// theta_r and theta_s: fitted, shown and profiled as they are, from 0 to 1,
// each held at the limits it is this near.
inline ParameterForm WaterContentForm(double near_lower, double near_upper) {
  return {.file = Same,
          .fit = Same,
          .interval = Same,
          .interval_slope = One,
          .file_of_interval = Same,
          .lower = 0.0,
          .upper = 1.0,
          .near_lower = near_lower,
          .near_upper = near_upper,
          .profile = Same,
          .fit_of_profile = Same,
          .profile_lower = 0.0,
          .profile_upper = 1.0,
          .file_lower = 0.0,
          .file_upper = 1.0,
          .upper_end_unidentified = false,
          .profile_step = 0.02,
          .largest_profile_step = 0.2};
}
} // namespace parameter_form

/// The forms of the five values, in the order of CurveParameter.
inline const std::array<ParameterForm, kCurveParameterCount> kParameterForms = [] {
  using namespace parameter_form;
  return std::array<ParameterForm, kCurveParameterCount>{{
      // theta_r; its upper limit is theta_s, kept by the solver of the curve.
      WaterContentForm(kNearLimit, 0.0),
      // theta_s
      WaterContentForm(0.0, kNearLimit),
      // ln alpha, within the limits of hb; its profile in log hb = -ln alpha
      {.file = HeadOfLogAlpha,
       .fit = LogAlphaOfHead,
       .interval = HeadOfLogAlpha,
       .interval_slope = HeadSlope,
       .file_of_interval = Same,
       .lower = LogAlphaOfHead(kHighestBubblingHead),
       .upper = LogAlphaOfHead(kLowestBubblingHead),
       .near_lower = kNearLimit,
       .near_upper = kNearLimit,
       .profile = Negated,
       .fit_of_profile = Negated,
       .profile_lower = std::log(kLowestBubblingHead),
       .profile_upper = std::log(kHighestBubblingHead),
       .file_lower = kLowestBubblingHead,
       .file_upper = kHighestBubblingHead,
       .upper_end_unidentified = true,
       .profile_step = 0.2,
       .largest_profile_step = 2.0},
      // n; its profile in log(n - 1)
      {.file = Same,
       .fit = Same,
       .interval = Same,
       .interval_slope = One,
       .file_of_interval = Same,
       .lower = kLowestN,
       .upper = kHighestN,
       .near_lower = kNearLimit,
       .near_upper = kNearLimit,
       .profile = LogNMinusOne,
       .fit_of_profile = NOfLog,
       .profile_lower = std::log(kNearLimit),
       .profile_upper = std::log(kHighestN - kLowestN),
       .file_lower = kLowestN,
       .file_upper = kHighestN,
       .upper_end_unidentified = true,
       .profile_step = 0.2,
       .largest_profile_step = 2.0},
      // log10 Ks
      {.file = PowerOfTen,
       .fit = Log10,
       .interval = Same,
       .interval_slope = One,
       .file_of_interval = PowerOfTen,
       .lower = -kNone,
       .upper = kNone,
       .near_lower = 0.0,
       .near_upper = 0.0,
       .profile = Same,
       .fit_of_profile = Same,
       .profile_lower = kLowestLog10Ks,
       .profile_upper = std::log10(kHighestSaturatedConductivity),
       .file_lower = std::pow(10.0, kLowestLog10Ks),
       .file_upper = kHighestSaturatedConductivity,
       .upper_end_unidentified = true,
       .profile_step = 0.2,
       .largest_profile_step = 2.0},
  }};
}();

/// The curve of `values`.
inline VanGenuchten CurveOf(const CurveValues& values) {
  return {values[kResidualContent], values[kSaturatedContent], std::exp(values[kLogAlpha]),
          values[kShapeN]};
}

} // namespace soil
