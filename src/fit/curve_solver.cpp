// theta_r <= theta_s is not a box: so when theta_r is free, the solver's
// first variable is its share of theta_s, rho = theta_r / theta_s in
// [0, 1], and theta_s lies in [0, 1]; when theta_r is held, theta_s lies in
// [theta_r, 1].
#include "fit/curve_solver.h"

#include <algorithm>
#include <cmath>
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
  result.known = solution.known;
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

// Screened starts whose sums lie within this share of the lowest are
// searched on as well; one of them replaces the best only when it ends
// lower by more than kClearlyLower of it (two searches that end in one
// minimum differ by less).
constexpr double kCloseRace = 1e-4;
constexpr double kClearlyLower = 1e-9;

} // namespace

SolvedCurve SolveFrom(const CurveResiduals& residuals, const CurveValues& start,
                      const CurveMask& free, const SearchSettings& settings) {
  CurveValues v = start;
  for (int jump = 0;; ++jump) {
    SolvedCurve solved = SolveCurve(residuals, v, free, settings);
    if (solved.status == SolveStatus::kFailed || solved.known || jump == kMostJumps) return solved;
    ShapeScore exact = BestAtShape(residuals, solved.values[kLogAlpha], solved.values[kShapeN],
                                   solved.values, free);
    if (!(exact.sum_of_squares < solved.sum_of_squares * (1 - kWorthAJump))) return solved;
    v = exact.values;
  }
}

// The ends of the starts screened so far: a basin known to the next.
class ScreenedEnds : public KnownBasins {
public:
  explicit ScreenedEnds(bool share) : share_(share) {}

  void Add(const SolvedCurve& end) { ends_.push_back(end); }

  // x in the solver's variables (CurveProblem): theta_r as its share of
  // theta_s where it is free.
  bool Holds(const Eigen::VectorXd& x, double sum) const override {
    const double theta_s = x[kSaturatedContent];
    const double theta_r = share_ ? x[kResidualContent] * theta_s : x[kResidualContent];
    return std::any_of(ends_.begin(), ends_.end(), [&](const SolvedCurve& end) {
      const CurveValues& e = end.values;
      return sum >= end.sum_of_squares &&
             std::abs(x[kLogAlpha] - e[kLogAlpha]) <= kSameBasin.log_alpha &&
             std::abs(x[kShapeN] - e[kShapeN]) <=
                 kSameBasin.log_n_minus_one * (e[kShapeN] - kLowestN) &&
             std::abs(theta_r - e[kResidualContent]) <= kSameBasin.content &&
             std::abs(theta_s - e[kSaturatedContent]) <= kSameBasin.content &&
             std::abs(x[kLog10Conductivity] - e[kLog10Conductivity]) <= kSameBasin.log10_ks;
    });
  }

private:
  bool share_;
  std::vector<SolvedCurve> ends_;
};

SolvedCurve SolveFromGrid(const CurveResiduals& residuals, const CurveValues& held,
                          const CurveMask& free, std::size_t starts) {
  // Each start screened, and stopped where it enters the basin where an
  // earlier one ended: it would end there too.
  ScreenedEnds ends(free[kResidualContent]);
  SearchSettings screening = kScreeningSearch;
  screening.known = &ends;
  std::vector<SolvedCurve> screened;
  for (const CurveValues& start : CoarseStarts(residuals, held, free, starts)) {
    SolvedCurve candidate = SolveFrom(residuals, start, free, screening);
    if (candidate.status == SolveStatus::kFailed || candidate.known) continue;
    ends.Add(candidate);
    screened.push_back(candidate);
  }
  if (screened.empty()) return {};
  std::stable_sort(screened.begin(), screened.end(),
                   [](const SolvedCurve& a, const SolvedCurve& b) {
                     return a.sum_of_squares < b.sum_of_squares;
                   });
  // On from where the screening stood, the values it held on a limit free
  // again: the full search holds and lets go by its own rules. The first
  // close behind the best are searched on too: along a flat valley the
  // screening ends where it is still creeping, short of the lowest.
  SolvedCurve best = screened.front();
  std::vector<CurveValues> searched;
  for (const SolvedCurve& start : screened) {
    bool first = searched.empty();
    if (!first && !(start.sum_of_squares <= screened.front().sum_of_squares * (1 + kCloseRace)))
      break;
    if (std::any_of(searched.begin(), searched.end(),
                    [&](const CurveValues& end) { return SameEnd(start.values, end); }))
      continue;
    searched.push_back(start.values);
    SolvedCurve finished = SolveFrom(residuals, start.values, free, kFinishingSearch);
    if (finished.status == SolveStatus::kFailed) continue;
    if (first ? finished.sum_of_squares <= best.sum_of_squares
              : finished.sum_of_squares < best.sum_of_squares * (1 - kClearlyLower))
      best = finished;
  }
  return best;
}

} // namespace soil
