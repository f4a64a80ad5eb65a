// theta_r <= theta_s is not a box: so when theta_r is free, the solver's
// first variable is its share of theta_s, rho = theta_r / theta_s in
// [0, 1], and theta_s lies in [0, 1]; when theta_r is held, theta_s lies in
// [theta_r, 1].
#include "fit/curve_solver.h"

#include <vector>

#include "fit/start_grid.h"

namespace soil {

namespace {

class CurveProblem : public LeastSquaresProblem {
public:
  CurveProblem(const CurveResiduals& residuals, bool share)
      : residuals_(residuals), share_(share) {}

  Eigen::Index values() const override { return kCurveParameterCount; }
  Eigen::Index residuals() const override { return residuals_.rows(); }

  CurveValues ValuesOf(const Eigen::VectorXd& x) const {
    CurveValues v;
    for (std::size_t j = 0; j < kCurveParameterCount; ++j)
      v[j] = x[static_cast<Eigen::Index>(j)];
    if (share_) v[kResidualContent] = x[kResidualContent] * x[kSaturatedContent];
    return v;
  }

  Eigen::VectorXd VariablesOf(const CurveValues& v) const {
    Eigen::VectorXd x(kCurveParameterCount);
    for (std::size_t j = 0; j < kCurveParameterCount; ++j)
      x[static_cast<Eigen::Index>(j)] = v[j];
    if (share_)
      x[kResidualContent] =
          v[kSaturatedContent] > 0 ? v[kResidualContent] / v[kSaturatedContent] : 0.0;
    return x;
  }

  void Evaluate(const Eigen::VectorXd& x, Eigen::Ref<Eigen::VectorXd> r,
                Eigen::Ref<Eigen::MatrixXd> slopes) const override {
    residuals_.Evaluate(ValuesOf(x), r, slopes);
    if (share_) {
      // theta_r = rho·theta_s: d/d rho = theta_s·d/d theta_r, and d/d
      // theta_s at fixed rho gains rho·d/d theta_r.
      slopes.col(kSaturatedContent) += x[kResidualContent] * slopes.col(kResidualContent);
      slopes.col(kResidualContent) *= x[kSaturatedContent];
    }
  }

private:
  const CurveResiduals& residuals_;
  bool share_;
};

} // namespace

SolvedCurve SolveCurve(const CurveResiduals& residuals, const CurveValues& start,
                       const CurveMask& free, const SearchSettings& settings) {
  const bool share = free[kResidualContent];
  CurveProblem problem(residuals, share);
  std::vector<ValueLimits> limits(kCurveParameterCount);
  std::vector<bool> held(kCurveParameterCount);
  for (std::size_t j = 0; j < kCurveParameterCount; ++j) {
    const ParameterForm& form = kParameterForms[j];
    limits[j] = {form.lower, form.upper, form.near_lower, form.near_upper};
    held[j] = !free[j];
  }
  if (!share) limits[kSaturatedContent].lower = start[kResidualContent];

  BoundedSolution solution =
      SolveBounded(problem, problem.VariablesOf(start), limits, held, settings);
  SolvedCurve result;
  result.values = problem.ValuesOf(solution.x);
  result.status = solution.status;
  result.sum_of_squares = solution.sum_of_squares;
  for (std::size_t j = 0; j < kCurveParameterCount; ++j)
    result.at_bound[j] = solution.at_limit[j];
  // rho held at 1 is theta_r on theta_s, not on a limit of its own.
  if (share && result.values[kResidualContent] > 0) result.at_bound[kResidualContent] = false;
  return result;
}

} // namespace soil

namespace soil {

namespace {

// After a solve, theta_r and theta_s (and log10 Ks) solved exactly for the
// shape it found may fit better: then on from those, at most kMostJumps
// times.
constexpr int kMostJumps = 2;
constexpr double kWorthAJump = 1e-6;

} // namespace

SolvedCurve SolveFrom(const CurveResiduals& residuals, const CurveValues& start,
                      const CurveMask& free, const SearchSettings& settings) {
  CurveValues v = start;
  for (int jump = 0;; ++jump) {
    SolvedCurve solved = SolveCurve(residuals, v, free, settings);
    if (solved.status == SolveStatus::kFailed || jump == kMostJumps) return solved;
    ShapeScore exact = BestAtShape(residuals, solved.values[kLogAlpha], solved.values[kShapeN],
                                   solved.values, free);
    if (!(exact.sum_of_squares < solved.sum_of_squares * (1 - kWorthAJump))) return solved;
    v = exact.values;
  }
}

SolvedCurve SolveFromGrid(const CurveResiduals& residuals, const CurveValues& held,
                          const CurveMask& free, std::size_t starts) {
  SolvedCurve best;
  bool any = false;
  for (const CurveValues& start : CoarseStarts(residuals, held, free, starts)) {
    SolvedCurve candidate = SolveFrom(residuals, start, free, kScreeningSearch);
    if (candidate.status != SolveStatus::kFailed &&
        (!any || candidate.sum_of_squares < best.sum_of_squares)) {
      best = candidate;
      any = true;
    }
  }
  if (!any) return best;
  // On from where the screening stood, the values it held on a limit free
  // again: the full search holds and lets go by its own rules.
  SolvedCurve finished = SolveFrom(residuals, best.values, free, kFinishingSearch);
  if (finished.status != SolveStatus::kFailed && finished.sum_of_squares <= best.sum_of_squares)
    return finished;
  return best;
}

} // namespace soil
