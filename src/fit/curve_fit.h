// Fitting the van Genuchten–Mualem curves to one sample's measured points:
// minimises sum (theta - theta^)² + w·sum (log10 K - log10 K^)² over
// theta_r, theta_s, alpha, n, and Ks when conductivities were measured,
// with 0 <= theta_r < theta_s <= 1, 1e-3 <= 1/alpha <= 1e6 cm and
// 1 < n < 20. Starts from
// the best shapes of a coarse grid, polishes the best few with
// Levenberg–Marquardt, holds a value that ends at a limit there and fits
// the rest again, and estimates how sure the result is.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "fit/curve_parameters.h"
#include "schema/vector_code.h"
#include "science/curve_points.h"

namespace soil {

/// How the 95% intervals are worked out: by the profile of the sum of
/// squares (ProfileIntervalOf), or as value ± t·standard error (Wald).
enum class IntervalMethod { kProfile, kWald };

/// What the fit is told beyond the points.
struct FitSettings {
  IntervalMethod intervals = IntervalMethod::kProfile;
  /// The values to hold, in the file's units: theta_r, theta_s, the
  /// bubbling pressure head in cm (in the place of ln alpha), n, and Ks in
  /// cm/s (in the place of log10 Ks).
  std::array<std::optional<double>, kCurveParameterCount> held{};
  /// w; by default the ratio of the spreads, sum (theta - mean)² / sum
  /// (log10 K - mean)², or 1 when either spread is 0.
  std::optional<double> conductivity_weight;
  /// The code of the fit's kernels (the same results by any that runs).
  VectorCode code = BestVectorCode();
};

/// A held value that the fit cannot hold: its place and why.
struct HeldValueProblem {
  std::size_t parameter;
  std::string_view reason; ///< "must be ...", naming the limits
};

/// The first held value outside the limits, or nothing when all are within
/// them: theta_r in [0, 1), theta_s in (0, 1], theta_r below theta_s when
/// both are held, the bubbling pressure head and Ks above 0 and finite, n
/// in (1, 20).
std::optional<HeldValueProblem> CheckHeldValues(const FitSettings& settings);

/// Why a sample could not be fitted.
enum class FitProblem {
  kNone,
  kNoWaterContent,  ///< no point has a water content
  kTooFewValues,    ///< values < free parameters + 1
  kTooFewHeads,     ///< distinct heads with a water content < free retention parameters
  kNoConvergence,   ///< the solver ended in values that are not finite from every start
  kNotFinite,       ///< it did, but a value, error or limit in the file's terms is not finite
  kNotIdentifiable, ///< the Jacobian at the optimum is rank-deficient
};

/// Why the points do not determine a parameter (FitProblem::kNotIdentifiable).
enum class Undetermined {
  kNoWetPoint, ///< theta_s: no point near saturation
  kNoDryPoint, ///< theta_r: no point near the dry end
  kDryPlateau, ///< every point within 5% of the way from theta_r to theta_s
  kWetPlateau, ///< every point within 5% of theta_s
  kDependent,  ///< the points do not tell it apart from the other values
};

/// One of the five values, in the file's units: theta_r, theta_s, the
/// bubbling pressure head (cm), n, Ks (cm/s).
struct FittedParameter {
  bool present = false; ///< fitted or held (Ks: only with conductivities or held)
  double value = 0;
  bool held = false;     ///< held by the settings
  bool at_bound = false; ///< ended at a limit and was held there
  /// For a fitted value: its standard error (Ks: that of log10 Ks) and its
  /// 95% interval: its profile interval, which a value at its bound has
  /// too, or value ± t·standard error (Ks: symmetric in log10 Ks, shown
  /// back-transformed).
  std::optional<double> standard_error;
  std::optional<std::array<double, 2>> interval;
  /// A profile interval closed at a limit of the value (or at a practical
  /// cap of Ks, or, for an estimate beyond a cap, as far beyond the
  /// estimate as the caps lie apart); one closed at the upper limit of n or
  /// of the bubbling pressure head, or at a cap, says nothing of the
  /// value's upper limit.
  bool one_sided = false;
  bool upper_limit_not_identified = false;
};

struct CurveFit {
  FitProblem problem = FitProblem::kNone;
  int theta_values = 0;
  int conductivity_values = 0;
  IntervalMethod interval_method = IntervalMethod::kProfile;
  /// Those estimated: with profile intervals those at their bound too, with
  /// Wald intervals those that stay free at the end.
  int free_parameters = 0;
  int retention_free = 0;               ///< of theta_r, theta_s, alpha and n, those not held
  int degrees_of_freedom = 0;           ///< values - free parameters
  int distinct_heads = 0;               ///< of the water content points
  double wettest_head = 0;              ///< the least head of a water content, cm
  double driest_head = 0;               ///< the largest
  double wettest_conductivity_head = 0; ///< the least head of a conductivity, cm
  /// For kNotIdentifiable: the parameter its points do not determine and
  /// why, when the rank test names one (none for a flat curve).
  std::optional<std::size_t> undetermined;
  Undetermined undetermined_why = Undetermined::kDependent;
  std::array<FittedParameter, kCurveParameterCount> parameters{};
  /// Between the free parameters (in the file's terms, log10 Ks).
  std::array<std::array<std::optional<double>, kCurveParameterCount>, kCurveParameterCount>
      correlations{};
  double weighted_sum_of_squares = 0;
  double rmse = 0;                           ///< sqrt(sum (theta - theta^)² / water contents)
  std::optional<double> r2;                  ///< none when all water contents are equal
  std::optional<double> conductivity_weight; ///< w, when conductivities were measured
};

/// A 95% interval wider than this says little of theta_r or theta_s: a
/// tenth of the range [0, 1] a water content can take.
inline constexpr double kWidestContentInterval = 0.1;
/// For the bubbling pressure head, n - 1 and Ks, an upper end more than
/// this many times the lower end says little of the value.
inline constexpr double kWidestIntervalRatio = 10.0;

/// True when the points determine a fitted value poorly: its 95% interval
/// is wider than kWidestContentInterval (theta_r, theta_s), or, for the
/// bubbling pressure head, n - 1 and Ks, its lower end is at or below 0 or
/// its upper end above kWidestIntervalRatio times its lower end. False for
/// a value without an interval (held, or at its bound). `parameter` is its
/// place, a CurveParameter.
bool PoorlyDetermined(std::size_t parameter, const FittedParameter& fitted);

/// A fitted Ks whose wettest conductivity lies more than this many times
/// the bubbling pressure head from saturation, a decade of head, is an
/// extrapolation of the conductivities along the curve.
inline constexpr double kExtrapolatedHeadRatio = 10.0;

/// The wettest head of the conductivities that a fitted (not held) Ks is
/// extrapolated from: when it lies above kExtrapolatedHeadRatio times the
/// bubbling pressure head. Nothing when Ks is not so.
std::optional<double> KsExtrapolatedFrom(const CurveFit& fit);

/// Fits one sample. Heads >= 0 in cm, water contents in [0, 1], log10 K
/// finite; the settings' held values pass HeldValueProblem.
CurveFit FitCurves(std::span<const CurvePoint> points, const FitSettings& settings);

} // namespace soil
