// The local search is Levenberg–Marquardt as K. Madsen, H. B. Nielsen and
// O. Tingleff give it in "Methods for Non-Linear Least Squares Problems",
// 2nd ed., Technical University of Denmark, 2004, section 3.2: the damped
// Gauss–Newton step (JᵀJ + μ·D)h = −Jᵀf, with Marquardt's scaling D, the
// diagonal of JᵀJ; the gain ratio ρ of the actual to the predicted
// reduction; Nielsen's (1999) update of the damping, μ·max(1/3, 1 − (2ρ −
// 1)³) and ν = 2 on a step taken, μ·ν and ν·2 on a step refused; and its
// stopping rules, a vanishing gradient, a step small beside the variables,
// and a most number of steps; to which it adds one of its own, a step that
// no longer lowers the sum of squares by more than its rounding.
// It knows no limits, so it works on variables that range over all reals:
//   x = lower + (upper - lower)·logistic(y)   both limits finite
//   x = lower + exp(y),  x = upper - exp(y)   one limit
//   x = y                                     none.
// Near a limit the variable is the log of the distance to it, where the
// search creeps and never arrives: so it stops within the value's stopping
// distance, and the value is held on the limit while the rest goes on.
#include "fit/bounded_least_squares.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <Eigen/Cholesky>
#include <Eigen/QR>

namespace soil {

namespace {

// The search's settings. It stops when the gradient's every component is
// within kGradientTolerance of |f| times its column's length in J (the
// cosine of the angle between f and the column: the gradient rule in a
// form that does not depend on the scale of f or of the variables); when a
// step is within kStepTolerance·(|y| + kStepTolerance); or when a step
// taken lowers the sum of squares, and was predicted to, by no more than
// SearchSettings::least_reduction of it. The first damping, a share of
// each column's scale, is kFirstDamping: the starts come from a grid, near
// a minimum but not on it (the book suggests 1e-6 to 1 by how good a start
// is; 1e-2 took the fewest steps on the benchmark's samples).
constexpr double kGradientTolerance = 1e-12;
constexpr double kStepTolerance = 1e-10;
constexpr double kFirstDamping = 1e-2;
// Marquardt's scaling of a column is at least this share of the largest:
// a column that vanishes still damps its step.
constexpr double kLeastScale = 1e-12;
// The most values a search keeps in storage of a fixed size: more take
// storage from the heap, once per search.
constexpr int kFixedValues = 8;

// How far inside a limit a start that stands on it begins, as a share of
// the span between two limits, or of the distance to one.
constexpr double kStartMargin = 1e-4;

// A value let go from a limit moves this many stopping distances inside.
constexpr double kReleaseStep = 10.0;

// Letting a value go from its limit must gain more than this share of the
// sum of squares, by a Newton step along its slope.
constexpr double kWorthReleasing = 1e-9;

// logistic(y) = 1/(1 + e^-y) and logistic(-y) = 1 - logistic(y), both to
// their last digits, from one exponential of -|y|.
struct LogisticPair {
  double of_y;
  double of_minus_y;
};
LogisticPair Logistic(double y) {
  double e = std::exp(-std::abs(y));
  double near = 1.0 / (1.0 + e); // the one of the two above 1/2
  double far = e * near;
  if (y >= 0) return {near, far};
  return {far, near};
}

enum class Kind { kBoth, kLower, kUpper, kNone };

Kind KindOf(const ValueLimits& l) {
  bool lower = std::isfinite(l.lower);
  bool upper = std::isfinite(l.upper);
  if (lower && upper) return Kind::kBoth;
  if (lower) return Kind::kLower;
  return upper ? Kind::kUpper : Kind::kNone;
}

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

// The free values as unbounded variables, and back.
class Variables {
public:
  Variables(const std::vector<ValueLimits>& limits, std::size_t count) : limits_(limits) {
    places_.reserve(count);
  }

  /// Frees the values that `free` marks; the others keep their values in x.
  void Free(const std::vector<bool>& free) {
    places_.clear();
    for (std::size_t j = 0; j < free.size(); ++j)
      if (free[j]) places_.push_back(static_cast<Eigen::Index>(j));
  }

  Eigen::Index size() const { return static_cast<Eigen::Index>(places_.size()); }
  Eigen::Index Place(Eigen::Index c) const { return places_[static_cast<std::size_t>(c)]; }

  template <typename Column> void FromValues(const Eigen::VectorXd& x, Column& y) const {
    for (Eigen::Index c = 0; c < size(); ++c) {
      Eigen::Index j = Place(c);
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
  }

  /// The free values of x at y, and dx/dy of each into `chain`.
  template <typename Column>
  void ToValues(const Column& y, Eigen::VectorXd& x, Column& chain) const {
    for (Eigen::Index c = 0; c < size(); ++c) {
      Eigen::Index j = Place(c);
      const ValueLimits& l = limits_[static_cast<std::size_t>(j)];
      double slope = 1.0;
      switch (KindOf(l)) {
      case Kind::kBoth: {
        double span = l.upper - l.lower;
        LogisticPair p = Logistic(y[c]);
        x[j] = l.lower + span * p.of_y;
        slope = span * p.of_y * p.of_minus_y;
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
      chain[c] = slope;
    }
  }

private:
  const std::vector<ValueLimits>& limits_;
  std::vector<Eigen::Index> places_;
};

struct Polished {
  SolveStatus status = SolveStatus::kFailed;
  bool reached_limit = false;
  bool known = false; ///< stopped in a known basin
};

// The storage of the local searches of one bounded solve, taken once: the
// residuals and slopes of the point where a search stands and of the
// point it tries, and the normal equations in the free variables, of at
// most Most of them (Eigen::Dynamic: any number).
template <int Most> class Search {
public:
  using Square = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, Most, Most>;
  using Column = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, Most, 1>;

  Search(const LeastSquaresProblem& problem, const std::vector<ValueLimits>& limits,
         const SearchSettings& settings)
      : problem_(problem), limits_(limits), settings_(settings),
        variables_(limits, static_cast<std::size_t>(problem.values())), buffers_(Buffers()),
        r_(buffers_.r), r_try_(buffers_.r_try), slopes_(buffers_.slopes),
        slopes_try_(buffers_.slopes_try), x_try_(buffers_.x_try), cholesky_(problem.values()) {
    r_.resize(problem.residuals());
    r_try_.resize(problem.residuals());
    slopes_.resize(problem.residuals(), problem.values());
    slopes_try_.resize(problem.residuals(), problem.values());
    x_try_.resize(problem.values());
  }

  // One local search over the free values of x, from x, stopping as soon
  // as one comes within stop[j] of a limit. x ends where the search stood.
  Polished Polish(Eigen::VectorXd& x, const std::vector<bool>& free,
                  const std::vector<Stops>& stop) {
    variables_.Free(free);
    const Eigen::Index n = variables_.size();
    Resize(n);
    Polished result;
    variables_.FromValues(x, y_);
    x_try_ = x;
    variables_.ToValues(y_, x_try_, chain_);
    problem_.Evaluate(x_try_, r_, slopes_);
    int evaluations = 1;
    if (!r_.allFinite()) return result;
    x = x_try_;
    double sum = r_.squaredNorm();
    Normal();
    if (Flat(sum)) {
      result.status = SolveStatus::kConverged;
      return result;
    }
    double damping = kFirstDamping;
    double growth = 2.0;
    for (int step = 0;; ++step) {
      if (step >= settings_.most_evaluations || evaluations >= settings_.most_evaluations) {
        result.status = SolveStatus::kEvaluationLimit;
        return result;
      }
      // (JᵀJ + μ·D)h = −Jᵀf; a system that is not positive definite to
      // rounding is damped more.
      if (!std::isfinite(damping)) break;
      if (!DampedStep(damping)) {
        damping *= growth;
        growth *= 2.0;
        continue;
      }
      if (!h_.allFinite()) break;
      if (h_.norm() <= kStepTolerance * (y_.norm() + kStepTolerance)) break;
      y_try_ = y_ + h_;
      variables_.ToValues(y_try_, x_try_, chain_try_);
      problem_.Evaluate(x_try_, r_try_, slopes_try_);
      ++evaluations;
      double sum_try = r_try_.squaredNorm();
      // Both reductions of ½|f|²: the predicted one ½hᵀ(μ·D·h − Jᵀf) > 0.
      double predicted = 0.5 * h_.dot(damping * scale_.cwiseProduct(h_) - gradient_);
      double actual = 0.5 * (sum - sum_try);
      if (!std::isfinite(sum_try) || !(actual > 0)) {
        damping *= growth;
        growth *= 2.0;
        continue;
      }
      double gain = actual / predicted;
      double least = settings_.least_reduction * 0.5 * sum;
      bool small = actual <= least && predicted <= least;
      Take(x);
      sum = sum_try;
      double cube = 2.0 * gain - 1.0;
      damping *= std::max(1.0 / 3.0, 1.0 - cube * cube * cube);
      growth = 2.0;
      if (settings_.known && settings_.known->Holds(x, sum)) {
        result.known = true;
        break;
      }
      if (Near(x, free, stop)) {
        result.reached_limit = true;
        break;
      }
      Normal();
      if (small || Flat(sum)) break;
    }
    result.status = SolveStatus::kConverged;
    return result;
  }

  /// The residuals and slopes where the last search ended.
  const Eigen::VectorXd& residuals() const { return r_; }
  const Eigen::MatrixXd& slopes() const { return slopes_; }

private:
  void Resize(Eigen::Index n) {
    y_.resize(n);
    y_try_.resize(n);
    h_.resize(n);
    chain_.resize(n);
    chain_try_.resize(n);
    inverse_pivots_.resize(n);
    gradient_.resize(n);
    scale_.resize(n);
    normal_.resize(n, n);
    damped_.resize(n, n);
  }

  // The point tried becomes the point the search stands on.
  void Take(Eigen::VectorXd& x) {
    y_.swap(y_try_);
    chain_.swap(chain_try_);
    r_.swap(r_try_);
    slopes_.swap(slopes_try_);
    x = x_try_;
  }

  // h from (JᵀJ + μ·D)h = −Jᵀf; false where the damped matrix is not
  // positive definite to rounding. Of at most Most values, by its LDLᵀ
  // factors in place (the sizes are too small for Eigen's Cholesky to pay).
  bool DampedStep(double damping) {
    damped_ = normal_;
    damped_.diagonal() += damping * scale_;
    if constexpr (Most == Eigen::Dynamic) {
      cholesky_.compute(damped_);
      if (cholesky_.info() != Eigen::Success) return false;
      h_ = cholesky_.solve(-gradient_);
    } else {
      // LDLᵀ in the lower triangle of damped_, with the reciprocals of D:
      // one division a value, no square root.
      const Eigen::Index n = damped_.rows();
      Square& a = damped_;
      for (Eigen::Index j = 0; j < n; ++j) {
        double d = a(j, j);
        for (Eigen::Index k = 0; k < j; ++k)
          d -= a(j, k) * a(j, k) * a(k, k);
        if (d <= 0) return false;
        a(j, j) = d;
        inverse_pivots_[j] = 1.0 / d;
        for (Eigen::Index i = j + 1; i < n; ++i) {
          double v = a(i, j);
          for (Eigen::Index k = 0; k < j; ++k)
            v -= a(i, k) * a(j, k) * a(k, k);
          a(i, j) = v * inverse_pivots_[j];
        }
      }
      for (Eigen::Index i = 0; i < n; ++i) {
        double v = -gradient_[i];
        for (Eigen::Index k = 0; k < i; ++k)
          v -= a(i, k) * h_[k];
        h_[i] = v;
      }
      for (Eigen::Index i = n - 1; i >= 0; --i) {
        double v = h_[i] * inverse_pivots_[i];
        for (Eigen::Index k = i + 1; k < n; ++k)
          v -= a(k, i) * h_[k];
        h_[i] = v;
      }
    }
    return true;
  }

  // JᵀJ, Jᵀf and Marquardt's scaling at the point, where column c of J is
  // the slope of the value it frees times dx/dy.
  void Normal() {
    const Eigen::Index n = variables_.size();
    for (Eigen::Index c = 0; c < n; ++c) {
      auto column = slopes_.col(variables_.Place(c));
      gradient_[c] = chain_[c] * column.dot(r_);
      for (Eigen::Index d = 0; d <= c; ++d) {
        double a = chain_[c] * chain_[d] * column.dot(slopes_.col(variables_.Place(d)));
        normal_(c, d) = a;
        normal_(d, c) = a;
      }
    }
    double largest = n > 0 ? normal_.diagonal().maxCoeff() : 0.0;
    scale_ = normal_.diagonal().cwiseMax(kLeastScale * largest);
  }

  // The gradient rule: each component of Jᵀf within kGradientTolerance of
  // |f| times its column's length.
  bool Flat(double sum) const {
    double f = std::sqrt(sum);
    for (Eigen::Index c = 0; c < gradient_.size(); ++c)
      if (std::abs(gradient_[c]) > kGradientTolerance * f * std::sqrt(normal_(c, c))) return false;
    return true;
  }

  bool Near(const Eigen::VectorXd& x, const std::vector<bool>& free,
            const std::vector<Stops>& stop) const {
    for (std::size_t j = 0; j < free.size(); ++j) {
      if (!free[j]) continue;
      Nearest nearest = NearestLimit(limits_[j], x[static_cast<Eigen::Index>(j)]);
      if (nearest.distance <= stop[j].For(nearest)) return true;
    }
    return false;
  }

  // The residuals and slopes of the point where a search stands and of
  // the one it tries, kept from one solve to the next on each thread (a
  // solve runs no other within it): no allocation per solve.
  struct Buffers {
    Eigen::VectorXd r, r_try;
    Eigen::MatrixXd slopes, slopes_try;
    Eigen::VectorXd x_try;
  };
  static Buffers& Buffers() {
    thread_local struct Buffers buffers;
    return buffers;
  }

  const LeastSquaresProblem& problem_;
  const std::vector<ValueLimits>& limits_;
  SearchSettings settings_;
  Variables variables_;
  struct Buffers& buffers_;
  Eigen::VectorXd &r_, &r_try_;
  Eigen::MatrixXd &slopes_, &slopes_try_;
  Eigen::VectorXd& x_try_;
  Column y_, y_try_, h_, chain_, chain_try_, gradient_, scale_, inverse_pivots_;
  Square normal_, damped_;
  Eigen::LLT<Square> cholesky_;
};

// The curvature of the sum of squares along value e with the free values
// fitted again as it moves (halved): the part of its column of slopes that
// the free columns cannot make up. In a curved valley, where a value at its
// limit trades against another, this is far smaller than its column's own
// square, and the gain of letting it go far larger than that column alone
// predicts.
double FreedCurvature(const Eigen::MatrixXd& slopes, const std::vector<bool>& free,
                      Eigen::Index e) {
  Eigen::MatrixXd others(slopes.rows(), std::count(free.begin(), free.end(), true));
  Eigen::Index column = 0;
  for (std::size_t j = 0; j < free.size(); ++j)
    if (free[j]) others.col(column++) = slopes.col(static_cast<Eigen::Index>(j));
  if (others.cols() == 0) return slopes.col(e).squaredNorm();
  Eigen::VectorXd made_up = others * others.colPivHouseholderQr().solve(slopes.col(e));
  return (slopes.col(e) - made_up).squaredNorm();
}

// How far a value stands in its passage between free and held.
enum class Stage { kFree, kHeld, kReleased, kHeldAgain };

template <int Most>
BoundedSolution Solve(const LeastSquaresProblem& problem, const Eigen::VectorXd& start,
                      const std::vector<ValueLimits>& limits, const std::vector<bool>& held,
                      const SearchSettings& settings) {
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
  // A value taken onto a limit, at the start or where a search stopped
  // near one, can raise the sum of squares: the lowest point a search stood
  // on is kept, and returned when the search ends above it by more than
  // kNegligibleShare of it and kNegligibleSum (a value taken onto its limit
  // from within its stopping distance raises the sum a little, by many times
  // its rounding near 0, and stays held there).
  BoundedSolution best;
  best.sum_of_squares = std::numeric_limits<double>::infinity();
  auto offer = [&](const Eigen::VectorXd& x, double sum, SolveStatus status, bool held_here) {
    if (!(sum < best.sum_of_squares)) return;
    best.x = x;
    best.sum_of_squares = sum;
    best.status = status;
    best.at_limit.assign(count, false);
    for (std::size_t j = 0; held_here && j < count; ++j)
      best.at_limit[j] = stage[j] == Stage::kHeld || stage[j] == Stage::kHeldAgain;
  };
  const Eigen::VectorXd clamped = solution.x;
  hold_near(Stage::kFree, Stage::kHeld); // a start on a limit begins held there
  if (clamped != solution.x) {
    // The search begins on the limits: the start as clamped is a point too.
    Eigen::VectorXd r(problem.residuals());
    Eigen::MatrixXd slopes(problem.residuals(), problem.values());
    problem.Evaluate(clamped, r, slopes);
    offer(clamped, r.squaredNorm(), SolveStatus::kConverged, false);
  }

  Search<Most> search(problem, limits, settings);
  solution.status = SolveStatus::kConverged;
  bool evaluated = false; // the search's residuals are those at solution.x
  while (std::find(free.begin(), free.end(), true) != free.end()) {
    Polished polished = search.Polish(solution.x, free, stop);
    ++solution.rounds;
    solution.status = polished.status;
    evaluated = polished.status != SolveStatus::kFailed;
    if (!evaluated) break;
    offer(solution.x, search.residuals().squaredNorm(), polished.status, true);
    if (polished.known) {
      solution.known = true;
      break;
    }
    if (polished.reached_limit) {
      evaluated = false;
      hold_near(Stage::kFree, Stage::kHeld);
      hold_near(Stage::kReleased, Stage::kHeldAgain);
      continue;
    }
    if (polished.status != SolveStatus::kConverged) break;

    // Let go, once, each value held at a limit whose release gains more
    // than the sum's rounding.
    const Eigen::VectorXd& r = search.residuals();
    const Eigen::MatrixXd& slopes = search.slopes();
    double sum = r.squaredNorm();
    bool any = false;
    for (std::size_t j = 0; j < count; ++j) {
      if (stage[j] != Stage::kHeld) continue;
      auto e = static_cast<Eigen::Index>(j);
      Nearest nearest = NearestLimit(limits[j], solution.x[e]);
      double slope = 2.0 * slopes.col(e).dot(r) * nearest.inward;
      double curvature = 2.0 * FreedCurvature(slopes, free, e);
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
    evaluated = false;
  }
  for (std::size_t j = 0; j < count; ++j)
    solution.at_limit[j] = stage[j] == Stage::kHeld || stage[j] == Stage::kHeldAgain;
  if (evaluated) {
    solution.sum_of_squares = search.residuals().squaredNorm();
  } else {
    Eigen::VectorXd r(problem.residuals());
    Eigen::MatrixXd slopes(problem.residuals(), problem.values());
    problem.Evaluate(solution.x, r, slopes);
    solution.sum_of_squares = r.squaredNorm();
  }
  if (!std::isfinite(solution.sum_of_squares) || !solution.x.allFinite())
    solution.status = SolveStatus::kFailed;
  bool above =
      solution.sum_of_squares > best.sum_of_squares * (1 + kNegligibleShare) + kNegligibleSum;
  if ((above || solution.status == SolveStatus::kFailed) && std::isfinite(best.sum_of_squares) &&
      best.x.allFinite()) {
    best.rounds = solution.rounds;
    best.known = solution.known;
    return best;
  }
  return solution;
}

} // namespace

BoundedSolution SolveBounded(const LeastSquaresProblem& problem, const Eigen::VectorXd& start,
                             const std::vector<ValueLimits>& limits, const std::vector<bool>& held,
                             const SearchSettings& settings) {
  if (problem.values() <= kFixedValues)
    return Solve<kFixedValues>(problem, start, limits, held, settings);
  return Solve<Eigen::Dynamic>(problem, start, limits, held, settings);
}

} // namespace soil
