// The local search is Eigen's Levenberg–Marquardt
// (unsupported/Eigen/LevenbergMarquardt), which derives from MINPACK's
// lmder (Moré, Garbow and Hillstrom, Argonne National Laboratory, 1980).
// It knows no limits, so it works on variables that range over all reals:
//   x = lower + (upper - lower)·logistic(y)   both limits finite
//   x = lower + exp(y),  x = upper - exp(y)   one limit
//   x = y                                     none.
// Near a limit the variable is the log of the distance to it, where the
// search creeps and never arrives: so it stops within the value's stopping
// distance, and the value is held on the limit while the rest goes on.
#include "soilscience/bounded_least_squares.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <unsupported/Eigen/LevenbergMarquardt>

namespace soil {

namespace {

// The solver's settings: tolerances near the precision of the data's
// digits, and room for slow convergence along a curved valley.
constexpr double kRelativeTolerance = 1e-10;
constexpr double kReductionTolerance = 1e-10;

// How far inside a limit a start that stands on it begins, as a share of
// the span between two limits, or of the distance to one.
constexpr double kStartMargin = 1e-4;

// A value let go from a limit moves this many stopping distances inside.
constexpr double kReleaseStep = 10.0;

// Letting a value go from its limit must gain more than this share of the
// sum of squares, by a Newton step along its slope.
constexpr double kWorthReleasing = 1e-9;

double Logistic(double y) {
  return 1.0 / (1.0 + std::exp(-y));
}

enum class Kind { kBoth, kLower, kUpper, kNone };

Kind KindOf(const ValueLimits& l) {
  bool lower = std::isfinite(l.lower);
  bool upper = std::isfinite(l.upper);
  if (lower && upper) return Kind::kBoth;
  if (lower) return Kind::kLower;
  return upper ? Kind::kUpper : Kind::kNone;
}

// The free values as unbounded variables, and back.
class Variables {
public:
  Variables(Eigen::VectorXd held, const std::vector<bool>& free,
            const std::vector<ValueLimits>& limits)
      : held_(std::move(held)), limits_(limits) {
    for (std::size_t j = 0; j < free.size(); ++j)
      if (free[j]) places_.push_back(static_cast<Eigen::Index>(j));
  }

  Eigen::Index size() const { return static_cast<Eigen::Index>(places_.size()); }

  Eigen::VectorXd FromValues(const Eigen::VectorXd& x) const {
    Eigen::VectorXd y(size());
    for (Eigen::Index c = 0; c < size(); ++c) {
      Eigen::Index j = places_[static_cast<std::size_t>(c)];
      const ValueLimits& l = limits_[static_cast<std::size_t>(j)];
      switch (KindOf(l)) {
      case Kind::kBoth: {
        double p =
            std::clamp((x[j] - l.lower) / (l.upper - l.lower), kStartMargin, 1.0 - kStartMargin);
        y[c] = std::log(p) - std::log1p(-p);
        break;
      }
      case Kind::kLower:
        y[c] = std::log(std::max(x[j] - l.lower, kStartMargin * std::max(1.0, std::abs(l.lower))));
        break;
      case Kind::kUpper:
        y[c] = std::log(std::max(l.upper - x[j], kStartMargin * std::max(1.0, std::abs(l.upper))));
        break;
      case Kind::kNone:
        y[c] = x[j];
        break;
      }
    }
    return y;
  }

  /// The values at y, and dx/dy of each free one into `chain`.
  Eigen::VectorXd ToValues(const Eigen::VectorXd& y, Eigen::VectorXd* chain = nullptr) const {
    Eigen::VectorXd x = held_;
    for (Eigen::Index c = 0; c < size(); ++c) {
      Eigen::Index j = places_[static_cast<std::size_t>(c)];
      const ValueLimits& l = limits_[static_cast<std::size_t>(j)];
      double slope = 1.0;
      switch (KindOf(l)) {
      case Kind::kBoth: {
        double span = l.upper - l.lower;
        double p = Logistic(y[c]);
        x[j] = l.lower + span * p;
        slope = span * p * Logistic(-y[c]);
        break;
      }
      case Kind::kLower:
        slope = std::exp(y[c]);
        x[j] = l.lower + slope;
        break;
      case Kind::kUpper:
        slope = -std::exp(y[c]);
        x[j] = l.upper + slope;
        break;
      case Kind::kNone:
        x[j] = y[c];
        break;
      }
      if (chain) (*chain)[c] = slope;
    }
    return x;
  }

  Eigen::Index Place(Eigen::Index c) const { return places_[static_cast<std::size_t>(c)]; }

private:
  Eigen::VectorXd held_;
  const std::vector<ValueLimits>& limits_;
  std::vector<Eigen::Index> places_;
};

// The residuals in the variables. Each evaluation computes the slopes too:
// the solver asks for the slopes only where its last evaluation was.
struct Functor : Eigen::DenseFunctor<double> {
  Functor(const LeastSquaresProblem& problem, const Variables& variables)
      : DenseFunctor(static_cast<int>(variables.size()), static_cast<int>(problem.residuals())),
        problem_(problem), variables_(variables), slopes_(problem.residuals(), problem.values()),
        scratch_(problem.residuals()), chain_(variables.size()) {}

  int operator()(const InputType& y, ValueType& f) {
    problem_.Evaluate(variables_.ToValues(y, &chain_), f, slopes_);
    at_ = y;
    return 0;
  }

  int df(const InputType& y, JacobianType& jacobian) {
    if (at_.size() != y.size() || at_ != y) {
      problem_.Evaluate(variables_.ToValues(y, &chain_), scratch_, slopes_);
      at_ = y;
    }
    for (Eigen::Index c = 0; c < variables_.size(); ++c)
      jacobian.col(c) = slopes_.col(variables_.Place(c)) * chain_[c];
    return 0;
  }

private:
  const LeastSquaresProblem& problem_;
  const Variables& variables_;
  Eigen::MatrixXd slopes_; // at at_
  Eigen::VectorXd scratch_;
  Eigen::VectorXd chain_;
  Eigen::VectorXd at_;
};

// The limit of a value nearest to it and the direction from it inside.
struct Nearest {
  double limit;
  double distance;
  double inward;
  bool lower;
};
Nearest NearestLimit(const ValueLimits& l, double x) {
  double below = x - l.lower;
  double above = l.upper - x;
  if (below <= above) return {l.lower, below, 1.0, true};
  return {l.upper, above, -1.0, false};
}

// How close a free value must come to a limit to be held there.
struct Stops {
  double lower;
  double upper;
  double For(const Nearest& nearest) const { return nearest.lower ? lower : upper; }
};

bool AllFinite(const Eigen::VectorXd& v) {
  return v.allFinite();
}

struct Polished {
  Eigen::VectorXd x;
  SolveStatus status = SolveStatus::kFailed;
  bool reached_limit = false;
};

// One local search over the free values, stopping as soon as one comes
// within stop[j] of a limit.
Polished Polish(const LeastSquaresProblem& problem, const Eigen::VectorXd& start,
                const std::vector<bool>& free, const std::vector<ValueLimits>& limits,
                const std::vector<Stops>& stop) {
  Variables variables(start, free, limits);
  Functor functor(problem, variables);
  Eigen::LevenbergMarquardt<Functor> solver(functor);
  solver.setXtol(kRelativeTolerance);
  solver.setFtol(kReductionTolerance);
  solver.setMaxfev(kMostEvaluations);
  Eigen::VectorXd y = variables.FromValues(start);
  Polished result;
  auto near = [&](const Eigen::VectorXd& x) {
    for (std::size_t j = 0; j < free.size(); ++j) {
      if (!free[j]) continue;
      Nearest nearest = NearestLimit(limits[j], x[static_cast<Eigen::Index>(j)]);
      if (nearest.distance <= stop[j].For(nearest)) return true;
    }
    return false;
  };
  using enum Eigen::LevenbergMarquardtSpace::Status;
  Eigen::LevenbergMarquardtSpace::Status status = solver.minimizeInit(y);
  if (status != ImproperInputParameters) {
    do {
      status = solver.minimizeOneStep(y);
      if (near(variables.ToValues(y))) {
        result.reached_limit = true;
        break;
      }
    } while (status == Running);
  }
  result.x = variables.ToValues(y);
  switch (status) {
  case RelativeReductionTooSmall:
  case RelativeErrorTooSmall:
  case RelativeErrorAndReductionTooSmall:
  case CosinusTooSmall:
  case FtolTooSmall:
  case XtolTooSmall:
  case GtolTooSmall:
    result.status = SolveStatus::kConverged;
    break;
  case TooManyFunctionEvaluation:
    result.status = SolveStatus::kEvaluationLimit;
    break;
  default:
    result.status = result.reached_limit ? SolveStatus::kConverged : SolveStatus::kFailed;
    break;
  }
  if (!AllFinite(result.x)) result.status = SolveStatus::kFailed;
  return result;
}

// How far a value stands in its passage between free and held.
enum class Stage { kFree, kHeld, kReleased, kHeldAgain };

} // namespace

BoundedSolution SolveBounded(const LeastSquaresProblem& problem, const Eigen::VectorXd& start,
                             const std::vector<ValueLimits>& limits,
                             const std::vector<bool>& held) {
  const auto count = static_cast<std::size_t>(problem.values());
  BoundedSolution solution;
  solution.x = start;
  solution.at_limit.assign(count, false);
  std::vector<Stage> stage(count, Stage::kFree);
  std::vector<Stops> stop(count);
  std::vector<bool> free(count);
  for (std::size_t j = 0; j < count; ++j) {
    auto e = static_cast<Eigen::Index>(j);
    stop[j] = {limits[j].near_lower, limits[j].near_upper};
    if (held[j]) continue;
    solution.x[e] = std::clamp(solution.x[e], limits[j].lower, limits[j].upper);
    free[j] = true;
  }
  auto hold_near = [&](Stage from, Stage to) {
    for (std::size_t j = 0; j < count; ++j) {
      auto e = static_cast<Eigen::Index>(j);
      Nearest nearest = NearestLimit(limits[j], solution.x[e]);
      if (!free[j] || stage[j] != from || nearest.distance > stop[j].For(nearest)) continue;
      solution.x[e] = nearest.limit;
      free[j] = false;
      stage[j] = to;
    }
  };
  hold_near(Stage::kFree, Stage::kHeld); // a start on a limit begins held there

  Eigen::VectorXd r(problem.residuals());
  Eigen::MatrixXd slopes(problem.residuals(), problem.values());
  solution.status = SolveStatus::kConverged;
  while (std::find(free.begin(), free.end(), true) != free.end()) {
    Polished polished = Polish(problem, solution.x, free, limits, stop);
    ++solution.rounds;
    solution.status = polished.status;
    if (polished.status == SolveStatus::kFailed) break;
    solution.x = polished.x;
    if (polished.reached_limit) {
      hold_near(Stage::kFree, Stage::kHeld);
      hold_near(Stage::kReleased, Stage::kHeldAgain);
      continue;
    }
    if (polished.status != SolveStatus::kConverged) break;

    // Let go, once, each value held at a limit whose release gains more
    // than the sum's rounding.
    problem.Evaluate(solution.x, r, slopes);
    double sum = r.squaredNorm();
    bool any = false;
    for (std::size_t j = 0; j < count; ++j) {
      if (stage[j] != Stage::kHeld) continue;
      auto e = static_cast<Eigen::Index>(j);
      Nearest nearest = NearestLimit(limits[j], solution.x[e]);
      double slope = 2.0 * slopes.col(e).dot(r) * nearest.inward;
      double curvature = 2.0 * slopes.col(e).squaredNorm();
      if (!(slope < 0 && curvature > 0 &&
            slope * slope / (2.0 * curvature) > kWorthReleasing * sum))
        continue;
      any = true;
      double span = limits[j].upper - limits[j].lower;
      solution.x[e] += nearest.inward * std::min(kReleaseStep * stop[j].For(nearest), span / 2);
      stop[j].lower *= kReleasedShare;
      stop[j].upper *= kReleasedShare;
      stage[j] = Stage::kReleased;
      free[j] = true;
    }
    if (!any) break;
  }
  for (std::size_t j = 0; j < count; ++j)
    solution.at_limit[j] = stage[j] == Stage::kHeld || stage[j] == Stage::kHeldAgain;
  problem.Evaluate(solution.x, r, slopes);
  solution.sum_of_squares = r.squaredNorm();
  if (!std::isfinite(solution.sum_of_squares) || !AllFinite(solution.x))
    solution.status = SolveStatus::kFailed;
  return solution;
}

} // namespace soil
