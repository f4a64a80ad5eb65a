// The solver is Eigen's Levenberg–Marquardt (unsupported/Eigen/LevenbergMarquardt),
// which derives from MINPACK's lmder (Moré, Garbow and Hillstrom, Argonne
// National Laboratory, 1980). It knows no bounds, so it works on variables
// that range over all reals:
//   theta_s = logistic(s)                     (theta_r free too, or held)
//   theta_s = theta_r + (1 - theta_r)·logistic(s)   (theta_r held)
//   theta_r = theta_s·logistic(r)
//   ln alpha = a,  n = 1 + 19·logistic(b),  log10 Ks = k.
#include "soilscience/curve_solver.h"

#include <algorithm>
#include <cmath>

#include <unsupported/Eigen/LevenbergMarquardt>

namespace soil {

namespace {

// The solver's settings: tolerances near the precision of the data's
// digits, and room for slow convergence along a curved valley.
constexpr double kRelativeTolerance = 1e-10;
constexpr double kReductionTolerance = 1e-10;
constexpr Eigen::Index kMostEvaluations = 4000;

// How far inside a limit a start that stands on it begins.
constexpr double kStartMargin = 1e-4;

double Logistic(double x) {
  return 1.0 / (1.0 + std::exp(-x));
}
// The slope of the logistic, logistic(x)·logistic(-x).
double LogisticSlope(double x) {
  return Logistic(x) * Logistic(-x);
}
double Logit(double p) {
  p = std::clamp(p, kStartMargin, 1.0 - kStartMargin);
  return std::log(p) - std::log1p(-p);
}

constexpr double kNSpan = kHighestN - kLowestN;

// The free values as unbounded variables, and back.
class CurveVariables {
public:
  CurveVariables(const CurveValues& held, const CurveMask& free) : held_(held), free_(free) {
    for (std::size_t j = 0; j < kCurveParameterCount; ++j)
      if (free_[j]) place_[j] = count_++;
  }

  Eigen::Index size() const { return count_; }

  Eigen::VectorXd FromValues(const CurveValues& values) const {
    Eigen::VectorXd x(count_);
    double theta_s = values[kSaturatedContent];
    if (free_[kSaturatedContent]) {
      double low = free_[kResidualContent] ? 0.0 : held_[kResidualContent];
      x[place_[kSaturatedContent]] = Logit((theta_s - low) / (1.0 - low));
    }
    if (free_[kResidualContent])
      x[place_[kResidualContent]] =
          Logit(theta_s > 0 ? values[kResidualContent] / theta_s : kStartMargin);
    if (free_[kLogAlpha]) x[place_[kLogAlpha]] = values[kLogAlpha];
    if (free_[kShapeN]) x[place_[kShapeN]] = Logit((values[kShapeN] - kLowestN) / kNSpan);
    if (free_[kLog10Conductivity]) x[place_[kLog10Conductivity]] = values[kLog10Conductivity];
    return x;
  }

  CurveValues ToValues(const Eigen::VectorXd& x) const {
    CurveValues v = held_;
    if (free_[kSaturatedContent]) {
      double low = free_[kResidualContent] ? 0.0 : held_[kResidualContent];
      v[kSaturatedContent] = low + (1.0 - low) * Logistic(x[place_[kSaturatedContent]]);
    }
    if (free_[kResidualContent])
      v[kResidualContent] = v[kSaturatedContent] * Logistic(x[place_[kResidualContent]]);
    if (free_[kLogAlpha]) v[kLogAlpha] = x[place_[kLogAlpha]];
    if (free_[kShapeN]) v[kShapeN] = kLowestN + kNSpan * Logistic(x[place_[kShapeN]]);
    if (free_[kLog10Conductivity]) v[kLog10Conductivity] = x[place_[kLog10Conductivity]];
    return v;
  }

  /// d values / d x: 5 rows, one column per variable.
  Eigen::Matrix<double, 5, Eigen::Dynamic> Chain(const Eigen::VectorXd& x) const {
    Eigen::Matrix<double, 5, Eigen::Dynamic> d =
        Eigen::Matrix<double, 5, Eigen::Dynamic>::Zero(5, count_);
    CurveValues v = ToValues(x);
    if (free_[kSaturatedContent]) {
      Eigen::Index s = place_[kSaturatedContent];
      double low = free_[kResidualContent] ? 0.0 : held_[kResidualContent];
      double d_theta_s = (1.0 - low) * LogisticSlope(x[s]);
      d(kSaturatedContent, s) = d_theta_s;
      if (free_[kResidualContent])
        d(kResidualContent, s) = Logistic(x[place_[kResidualContent]]) * d_theta_s;
    }
    if (free_[kResidualContent]) {
      Eigen::Index r = place_[kResidualContent];
      d(kResidualContent, r) = v[kSaturatedContent] * LogisticSlope(x[r]);
    }
    if (free_[kLogAlpha]) d(kLogAlpha, place_[kLogAlpha]) = 1.0;
    if (free_[kShapeN]) d(kShapeN, place_[kShapeN]) = kNSpan * LogisticSlope(x[place_[kShapeN]]);
    if (free_[kLog10Conductivity]) d(kLog10Conductivity, place_[kLog10Conductivity]) = 1.0;
    return d;
  }

private:
  CurveValues held_;
  CurveMask free_;
  std::array<Eigen::Index, kCurveParameterCount> place_{};
  Eigen::Index count_ = 0;
};

// The residuals in the variables. Each evaluation computes the slopes too,
// at little more cost: the solver asks for the slopes only where its last
// evaluation was, after a step it kept.
struct CurveFunctor : Eigen::DenseFunctor<double> {
  CurveFunctor(const CurveResiduals& residuals, const CurveVariables& variables)
      : DenseFunctor(static_cast<int>(variables.size()), static_cast<int>(residuals.rows())),
        residuals_(residuals), variables_(variables), slopes_(residuals.rows(), 5),
        scratch_(residuals.rows()) {}

  int operator()(const InputType& x, ValueType& f) {
    residuals_.Evaluate(variables_.ToValues(x), f, slopes_);
    at_ = x;
    return 0;
  }

  int df(const InputType& x, JacobianType& jacobian) {
    if (at_.size() != x.size() || at_ != x) {
      residuals_.Evaluate(variables_.ToValues(x), scratch_, slopes_);
      at_ = x;
    }
    jacobian.noalias() = slopes_ * variables_.Chain(x);
    return 0;
  }

private:
  const CurveResiduals& residuals_;
  const CurveVariables& variables_;
  Eigen::Matrix<double, Eigen::Dynamic, 5> slopes_; // at at_
  Eigen::VectorXd scratch_;
  Eigen::VectorXd at_;
};

// True when a free value j is within stop_within[j] of one of its limits.
bool NearBound(const CurveValues& v, const CurveMask& free, const CurveValues& stop_within) {
  for (std::size_t j = 0; j < kCurveParameterCount; ++j)
    if (free[j] && NearestLimitOf(v, j).distance <= stop_within[j]) return true;
  return false;
}

bool Converged(Eigen::LevenbergMarquardtSpace::Status status) {
  using enum Eigen::LevenbergMarquardtSpace::Status;
  switch (status) {
  case RelativeReductionTooSmall:
  case RelativeErrorTooSmall:
  case RelativeErrorAndReductionTooSmall:
  case CosinusTooSmall:
  case FtolTooSmall:
  case XtolTooSmall:
  case GtolTooSmall:
    return true;
  default:
    return false;
  }
}

} // namespace

PolishedCurve PolishCurve(const CurveResiduals& residuals, const CurveValues& start,
                          const CurveMask& free, const CurveValues& stop_within) {
  CurveVariables variables(start, free);
  CurveFunctor functor(residuals, variables);
  Eigen::LevenbergMarquardt<CurveFunctor> solver(functor);
  solver.setXtol(kRelativeTolerance);
  solver.setFtol(kReductionTolerance);
  solver.setMaxfev(kMostEvaluations);
  Eigen::VectorXd x = variables.FromValues(start);
  PolishedCurve result;
  // Eigen's minimize(), one step at a time, to see each step's values.
  Eigen::LevenbergMarquardtSpace::Status status = solver.minimizeInit(x);
  if (status != Eigen::LevenbergMarquardtSpace::ImproperInputParameters) {
    do {
      status = solver.minimizeOneStep(x);
      if (NearBound(variables.ToValues(x), free, stop_within)) {
        result.reached_bound = true;
        break;
      }
    } while (status == Eigen::LevenbergMarquardtSpace::Running);
  }

  result.values = variables.ToValues(x);
  result.status = static_cast<int>(status);
  result.sum_of_squares = residuals.WeightedSumOfSquares(result.values);
  result.converged = (result.reached_bound || Converged(status)) &&
                     std::isfinite(result.sum_of_squares) &&
                     std::all_of(result.values.begin(), result.values.end(),
                                 [](double v) { return std::isfinite(v); });
  return result;
}

} // namespace soil
