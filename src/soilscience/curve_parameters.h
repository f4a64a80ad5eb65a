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

/// A fitted value this close to one of its limits (theta_r = 0, theta_s = 1,
/// n = 1 or 20) is held there and the rest fitted again.
inline constexpr double kBoundTolerance = 1e-6;

/// The limit of values[j] nearest to it and how far it is from it; an
/// infinite distance for ln alpha and log10 Ks, which have none.
struct NearestLimit {
  double limit;
  double distance;
};
inline NearestLimit NearestLimitOf(const CurveValues& values, std::size_t j) {
  double v = values[j];
  switch (j) {
  case kResidualContent:
    return {0.0, v};
  case kSaturatedContent:
    return {1.0, 1.0 - v};
  case kShapeN:
    return v - kLowestN <= kHighestN - v ? NearestLimit{kLowestN, v - kLowestN}
                                         : NearestLimit{kHighestN, kHighestN - v};
  default:
    return {0.0, std::numeric_limits<double>::infinity()};
  }
}

/// The curve of `values`.
inline VanGenuchten CurveOf(const CurveValues& values) {
  return {values[kResidualContent], values[kSaturatedContent], std::exp(values[kLogAlpha]),
          values[kShapeN]};
}

} // namespace soil
