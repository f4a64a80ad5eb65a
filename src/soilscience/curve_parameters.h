// The five values that describe a sample's water retention and conductivity
// curves, as the fit works on them, and the limits they are held in.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "soilscience/van_genuchten.h"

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

/// The limits the fit keeps: 0 <= theta_r < theta_s <= 1, alpha > 0 and
/// 1 < n < 20.
inline constexpr double kLowestN = 1.0;
inline constexpr double kHighestN = 20.0;

/// A free value this close to one of its limits (theta_r = 0, theta_s = 1,
/// n = 1 or 20) is held there while the rest is fitted, and let go again
/// when moving it inside lowers the sum of squares.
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
inline constexpr double kNone = std::numeric_limits<double>::infinity();
} // namespace parameter_form

/// The forms of the five values, in the order of CurveParameter.
inline constexpr std::array<ParameterForm, kCurveParameterCount> kParameterForms = [] {
  using namespace parameter_form;
  return std::array<ParameterForm, kCurveParameterCount>{{
      // theta_r's upper limit is theta_s, kept by the solver of the curve.
      {Same, Same, Same, One, Same, 0.0, 1.0, kNearLimit, 0.0}, // theta_r
      {Same, Same, Same, One, Same, 0.0, 1.0, 0.0, kNearLimit}, // theta_s
      {HeadOfLogAlpha, LogAlphaOfHead, HeadOfLogAlpha, HeadSlope, Same, -kNone, kNone, 0.0,
       0.0},                                                                      // ln alpha
      {Same, Same, Same, One, Same, kLowestN, kHighestN, kNearLimit, kNearLimit}, // n
      {PowerOfTen, Log10, Same, One, PowerOfTen, -kNone, kNone, 0.0, 0.0},        // log10 Ks
  }};
}();

/// The curve of `values`.
inline VanGenuchten CurveOf(const CurveValues& values) {
  return {values[kResidualContent], values[kSaturatedContent], std::exp(values[kLogAlpha]),
          values[kShapeN]};
}

} // namespace soil
