// Nonlinear least squares within limits: minimises |r(x)|² over the values
// that are not held, each within [lower, upper] (either may be infinite).
// The local search is Levenberg–Marquardt on unbounded variables; a value
// that comes within its stopping distance of a limit is held there and the
// rest searched again, and a value held at a limit is let go when the
// slope of the sum of squares says that moving it inside lowers the sum.
#pragma once

#include <limits>
#include <vector>

#include <Eigen/Core>

namespace soil {

/// The residuals r(x) of a problem and their slopes dr/dx.
class LeastSquaresProblem {
public:
  LeastSquaresProblem() = default;
  LeastSquaresProblem(const LeastSquaresProblem&) = delete;
  LeastSquaresProblem& operator=(const LeastSquaresProblem&) = delete;
  virtual ~LeastSquaresProblem() = default;

  virtual Eigen::Index values() const = 0;
  virtual Eigen::Index residuals() const = 0;
  /// r(x) into `r` (residuals() long) and dr/dx into `slopes`
  /// (residuals() × values()).
  virtual void Evaluate(const Eigen::VectorXd& x, Eigen::Ref<Eigen::VectorXd> r,
                        Eigen::Ref<Eigen::MatrixXd> slopes) const = 0;
};

/// The limits of one value and how close to each counts as on it: a free
/// value that comes within `near_lower` of `lower` (`near_upper` of
/// `upper`) is held there. 0 never holds it before it reaches the limit.
struct ValueLimits {
  double lower = -std::numeric_limits<double>::infinity();
  double upper = std::numeric_limits<double>::infinity();
  double near_lower = 0;
  double near_upper = 0;
};

/// How a search ended.
enum class SolveStatus {
  kConverged,       ///< a step no longer changes the values or the sum of squares
  kEvaluationLimit, ///< the evaluations ran out; the values are where it stood
  kFailed,          ///< the residuals or the values stopped being finite
};

struct BoundedSolution {
  Eigen::VectorXd x;
  /// Values not held by the caller that ended on a limit and were held there.
  std::vector<bool> at_limit;
  SolveStatus status = SolveStatus::kFailed;
  double sum_of_squares = 0;
  int rounds = 0;     ///< local searches run
  bool known = false; ///< it stopped in a basin that settings.known holds
};

/// How many evaluations one local search may take.
inline constexpr int kMostEvaluations = 4000;

/// Where a search may stop before it converges: a point that a caller
/// knows to lie in a basin found already.
class KnownBasins {
public:
  KnownBasins() = default;
  KnownBasins(const KnownBasins&) = delete;
  KnownBasins& operator=(const KnownBasins&) = delete;
  virtual ~KnownBasins() = default;

  /// Whether the point x, of sum of squares `sum`, lies in a known basin.
  virtual bool Holds(const Eigen::VectorXd& x, double sum) const = 0;
};

/// How far each local search goes: at most `most_evaluations`, and it ends
/// when a step taken lowers the sum of squares, and was predicted to, by no
/// more than `least_reduction` of it (a search that creeps toward a limit it
/// never reaches, or along a flat valley, ends there), or on a step to a
/// point that `known` holds (none: never). A screening of many starts
/// stops early and loosely; the best of them is then searched on.
struct SearchSettings {
  int most_evaluations = kMostEvaluations;
  double least_reduction = 1e-10;
  const KnownBasins* known = nullptr;
};
/// A value let go from a limit is then held only within this share of its
/// first stopping distance.
inline constexpr double kReleasedShare = 1e-3;

/// A solve ends on the values it held on their limits unless a point it
/// stood on before had a sum of squares lower by more than kNegligibleShare
/// of it and kNegligibleSum.
inline constexpr double kNegligibleShare = 1e-6;
inline constexpr double kNegligibleSum = 1e-13;

/// Minimises |r(x)|² from `start` over the values that `held` does not mark,
/// holding the others at their values in `start`. A start outside its limits
/// is taken to the nearest one. Each value can pass at most three times
/// between free and held (held at a limit, let go once, held again within
/// kReleasedShare of its stopping distances), and each round but the last
/// makes one such pass, so at most 3·values() + 1 local searches run, each of
/// at most settings.most_evaluations evaluations. Holding a value on a limit can raise
/// the sum of squares: the solution is then the lowest point a search stood
/// on (or the start, taken into its limits), with the values held there and
/// the status of the search that ended there (kConverged for the start), when
/// the search ends above it by more than kNegligibleShare of it and
/// kNegligibleSum.
/// The status is kFailed only when no point it evaluated had finite
/// residuals. A step to a point that settings.known holds ends the solve
/// there (known set, the status kConverged).
BoundedSolution SolveBounded(const LeastSquaresProblem& problem, const Eigen::VectorXd& start,
                             const std::vector<ValueLimits>& limits, const std::vector<bool>& held,
                             const SearchSettings& settings = {});

} // namespace soil
