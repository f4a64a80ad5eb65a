// The bounded least-squares solver on problems with published answers, the
// NIST Statistical Reference Datasets for nonlinear regression
// (https://www.itl.nist.gov/div898/strd/nls/nls_main.shtml), and on limits
// that hold a value and then let it go.
#include "fit/bounded_least_squares.h"

#include <array>
#include <cmath>
#include <functional>
#include <span>

#include <Eigen/LU>
#include <gtest/gtest.h>

#include "fit/curve_residuals.h"
#include "fit/curve_solver.h"

namespace soil {
namespace {

// y = f(x; b), with df/db, over a table of (x, y).
class Regression : public LeastSquaresProblem {
public:
  using Model = std::function<double(double x, const Eigen::VectorXd& b,
                                     Eigen::Ref<Eigen::RowVectorXd> slopes)>;
  Regression(std::span<const double> x, std::span<const double> y, Eigen::Index values, Model model)
      : x_(x), y_(y), values_(values), model_(std::move(model)) {}

  Eigen::Index values() const override { return values_; }
  Eigen::Index residuals() const override { return static_cast<Eigen::Index>(x_.size()); }
  void Evaluate(const Eigen::VectorXd& b, Eigen::Ref<Eigen::VectorXd> r,
                Eigen::Ref<Eigen::MatrixXd> slopes) const override {
    for (std::size_t i = 0; i < x_.size(); ++i) {
      auto row = static_cast<Eigen::Index>(i);
      Eigen::RowVectorXd s(values_);
      r[row] = model_(x_[i], b, s) - y_[i];
      slopes.row(row) = s;
    }
  }

private:
  std::span<const double> x_;
  std::span<const double> y_;
  Eigen::Index values_;
  Model model_;
};

// sqrt of the diagonal of s²·(JᵀJ)⁻¹, s² = SSE / (points - values).
Eigen::VectorXd StandardErrors(const LeastSquaresProblem& problem, const Eigen::VectorXd& b) {
  Eigen::VectorXd r(problem.residuals());
  Eigen::MatrixXd j(problem.residuals(), problem.values());
  problem.Evaluate(b, r, j);
  double s2 = r.squaredNorm() / static_cast<double>(problem.residuals() - problem.values());
  Eigen::MatrixXd inverse = (j.transpose() * j).inverse();
  return (s2 * inverse.diagonal()).cwiseSqrt();
}

std::vector<ValueLimits> Unlimited(Eigen::Index count) {
  return std::vector<ValueLimits>(static_cast<std::size_t>(count));
}

// Misra1a (Misra, NIST, 1978; dental research, monomolecular adsorption):
// y = b1·(1 - exp(-b2·x)), 14 points, rated of lower difficulty.
constexpr std::array kMisraX{77.6,  114.9, 141.1, 190.8, 239.9, 289.0, 332.8,
                             378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
constexpr std::array kMisraY{10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02,
                             44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};
double Misra(double x, const Eigen::VectorXd& b, Eigen::Ref<Eigen::RowVectorXd> s) {
  double e = std::exp(-b[1] * x);
  s << 1.0 - e, b[0] * x * e;
  return b[0] * (1.0 - e);
}

// Thurber (Thurber, NIST, 1979; electron mobility against the log of the
// density in semiconductors): a rational function, cubic over cubic, in 7
// values; 37 points, rated of higher difficulty.
constexpr std::array kThurberX{-3.067, -2.981, -2.921, -2.912, -2.840, -2.797, -2.702, -2.699,
                               -2.633, -2.481, -2.363, -2.322, -1.501, -1.460, -1.274, -1.212,
                               -1.100, -1.046, -0.915, -0.714, -0.566, -0.545, -0.400, -0.309,
                               -0.109, -0.103, 0.010,  0.119,  0.377,  0.790,  0.963,  1.006,
                               1.115,  1.572,  1.841,  2.047,  2.200};
constexpr std::array kThurberY{80.574,   84.248,   87.264,   87.195,   89.076,   89.608,   89.868,
                               90.101,   92.405,   95.854,   100.696,  101.060,  401.672,  390.724,
                               567.534,  635.316,  733.054,  759.087,  894.206,  990.785,  1090.109,
                               1080.914, 1122.643, 1178.351, 1260.531, 1273.514, 1288.339, 1327.543,
                               1353.863, 1414.509, 1425.208, 1421.384, 1442.962, 1464.350, 1468.705,
                               1447.894, 1457.628};
double Thurber(double x, const Eigen::VectorXd& b, Eigen::Ref<Eigen::RowVectorXd> s) {
  double x2 = x * x;
  double x3 = x2 * x;
  double top = b[0] + b[1] * x + b[2] * x2 + b[3] * x3;
  double bottom = 1.0 + b[4] * x + b[5] * x2 + b[6] * x3;
  double f = top / bottom;
  s << 1 / bottom, x / bottom, x2 / bottom, x3 / bottom, -x * f / bottom, -x2 * f / bottom,
      -x3 * f / bottom;
  return f;
}

struct Certified {
  const char* name;
  std::function<std::unique_ptr<LeastSquaresProblem>()> problem;
  std::vector<std::vector<double>> starts;
  std::vector<double> values;
  std::vector<double> standard_errors;
  double sum_of_squares;
  double share; ///< of the values, and 10 times it of the standard errors
};

std::vector<Certified> CertifiedProblems() {
  return {
      {"Misra1a",
       [] { return std::make_unique<Regression>(kMisraX, kMisraY, 2, Misra); },
       {{500, 1e-4}, {250, 5e-4}},
       {2.3894212918E+02, 5.5015643181E-04},
       {2.7070075241E+00, 7.2668688436E-06},
       1.2455138894E-01,
       1e-6},
      {"Thurber",
       [] { return std::make_unique<Regression>(kThurberX, kThurberY, 7, Thurber); },
       {{1000, 1000, 400, 40, 0.7, 0.3, 0.03}, {1300, 1500, 500, 75, 1, 0.4, 0.05}},
       {1.2881396800E+03, 1.4910792535E+03, 5.8323836877E+02, 7.5416644291E+01, 9.6629502864E-01,
        3.9797285797E-01, 4.9727297349E-02},
       {4.6647963344E+00, 3.9571156086E+01, 2.8698696102E+01, 5.5675370270E+00, 3.1333340687E-02,
        1.4984928198E-02, 6.5842344623E-03},
       5.6427082397E+03,
       1e-5}, // its sum of squares is flat to 1e-10 within 1e-5 of the values
  };
}

// From each of the published starts, the certified residual sum of squares
// to 7 significant digits, and the values and standard errors to 6 and 5
// (Misra1a) or 5 and 4 (Thurber).
TEST(SolveBounded, FindsTheCertifiedAnswers) {
  for (const Certified& c : CertifiedProblems()) {
    auto problem = c.problem();
    for (const std::vector<double>& start : c.starts) {
      Eigen::VectorXd x0 = Eigen::Map<const Eigen::VectorXd>(start.data(), problem->values());
      std::vector<bool> held(start.size(), false);
      BoundedSolution s = SolveBounded(*problem, x0, Unlimited(problem->values()), held);
      ASSERT_EQ(s.status, SolveStatus::kConverged) << c.name;
      EXPECT_NEAR(s.sum_of_squares, c.sum_of_squares, 1e-7 * c.sum_of_squares) << c.name;
      Eigen::VectorXd se = StandardErrors(*problem, s.x);
      for (Eigen::Index j = 0; j < problem->values(); ++j) {
        auto k = static_cast<std::size_t>(j);
        EXPECT_NEAR(s.x[j], c.values[k], c.share * std::abs(c.values[k]))
            << c.name << " b" << j + 1;
        EXPECT_NEAR(se[j], c.standard_errors[k], 10 * c.share * c.standard_errors[k])
            << c.name << " b" << j + 1;
        EXPECT_FALSE(s.at_limit[k]);
      }
    }
  }
}

// Misra1a's b1 is 238.94 unbounded. Limits that exclude it hold b1 on the
// nearer one, with b2 the best for it; a start on a limit that does not
// bind is held there first and then let go.
TEST(SolveBounded, HoldsAValueOnALimitAndLetsItGo) {
  Regression misra(kMisraX, kMisraY, 2, Misra);
  struct Case {
    const char* what;
    ValueLimits b1;
    double start_b1;
    bool at_limit;
    double b1_after;
  };
  const Case cases[] = {
      {"an upper limit below the optimum", {200, 235, 1.0, 1.0}, 220, true, 235},
      {"a lower limit above it", {240, 300, 1.0, 1.0}, 280, true, 240},
      {"a start on a limit that does not bind", {230, 300, 1.0, 1.0}, 230, false, 2.3894212918E+02},
      {"a one-sided limit that does not bind",
       {230, std::numeric_limits<double>::infinity(), 1.0, 0.0},
       230,
       false,
       2.3894212918E+02},
  };
  for (const Case& c : cases) {
    std::vector<ValueLimits> limits{c.b1, {0, 1, 0, 0}};
    Eigen::Vector2d start(c.start_b1, 5e-4);
    BoundedSolution s = SolveBounded(misra, start, limits, {false, false});
    ASSERT_EQ(s.status, SolveStatus::kConverged) << c.what;
    EXPECT_EQ(s.at_limit[0], c.at_limit) << c.what;
    EXPECT_FALSE(s.at_limit[1]) << c.what;
    EXPECT_NEAR(s.x[0], c.b1_after, 1e-6 * c.b1_after) << c.what;
    EXPECT_LE(s.rounds, 3 * 2 + 1) << c.what;
    // b2 is the best for that b1: the slope of the sum in b2 vanishes.
    Eigen::VectorXd r(misra.residuals());
    Eigen::MatrixXd j(misra.residuals(), 2);
    misra.Evaluate(s.x, r, j);
    EXPECT_LT(std::abs(j.col(1).dot(r)), 1e-6 * j.col(1).norm() * r.norm()) << c.what;
  }
}

// A screening search ends at its evaluations where it stands, lower than
// its start but not yet on the answer; the search on from there with the
// finishing settings ends on it.
TEST(SolveBounded, AScreenedSearchGoesOnToTheAnswer) {
  Regression thurber(kThurberX, kThurberY, 7, Thurber);
  const std::vector<bool> free(7, false);
  Eigen::VectorXd start(7);
  start << 1000, 1000, 400, 40, 0.7, 0.3, 0.03;
  Eigen::VectorXd r(thurber.residuals());
  Eigen::MatrixXd j(thurber.residuals(), 7);
  thurber.Evaluate(start, r, j);
  BoundedSolution screened =
      SolveBounded(thurber, start, Unlimited(7), free, SearchSettings{3, 1e-10});
  ASSERT_EQ(screened.status, SolveStatus::kEvaluationLimit);
  EXPECT_LT(screened.sum_of_squares, r.squaredNorm());
  EXPECT_GT(screened.sum_of_squares, 1.01 * 5.6427082397E+03);
  BoundedSolution finished = SolveBounded(thurber, screened.x, Unlimited(7), free,
                                          SearchSettings{kMostEvaluations, 1e-15});
  ASSERT_EQ(finished.status, SolveStatus::kConverged);
  EXPECT_NEAR(finished.sum_of_squares, 5.6427082397E+03, 1e-7 * 5.6427082397E+03);
}

// A held value keeps its place whatever its limits say.
TEST(SolveBounded, HeldValuesStay) {
  Regression misra(kMisraX, kMisraY, 2, Misra);
  BoundedSolution s = SolveBounded(misra, Eigen::Vector2d(250, 5e-4), Unlimited(2), {true, false});
  ASSERT_EQ(s.status, SolveStatus::kConverged);
  EXPECT_EQ(s.x[0], 250);
  EXPECT_FALSE(s.at_limit[0]);
}

// r_k = f(x_k) - target_k for each of a number of values, each on its own.
class Separate : public LeastSquaresProblem {
public:
  using Curve = double (*)(double x, double* slope);
  Separate(Curve curve, Eigen::VectorXd targets) : curve_(curve), targets_(std::move(targets)) {}

  Eigen::Index values() const override { return targets_.size(); }
  Eigen::Index residuals() const override { return targets_.size(); }
  void Evaluate(const Eigen::VectorXd& x, Eigen::Ref<Eigen::VectorXd> r,
                Eigen::Ref<Eigen::MatrixXd> slopes) const override {
    slopes.setZero();
    for (Eigen::Index k = 0; k < targets_.size(); ++k)
      r[k] = curve_(x[k], &slopes(k, k)) - targets_[k];
  }

private:
  Curve curve_;
  Eigen::VectorXd targets_;
};

// Problems that take the search where the residuals are not numbers, or
// have more values than its storage of fixed size: it still ends on the
// answer.
TEST(SolveBounded, EndsOnTheAnswer) {
  struct Case {
    const char* what;
    Separate::Curve curve;
    Eigen::Index values;
    double start;
    double target;
    double answer;
  };
  const Case cases[] = {
      {"a full step to where sqrt(x) is not a number",
       [](double x, double* slope) {
         *slope = 0.5 / std::sqrt(x);
         return std::sqrt(x);
       },
       1, 1.0, 0.01, 1e-4},
      {"12 values",
       [](double x, double* slope) {
         *slope = std::exp(x);
         return *slope;
       },
       12, 0.0, 5.0, std::log(5.0)},
  };
  for (const Case& c : cases) {
    Separate problem(c.curve, Eigen::VectorXd::Constant(c.values, c.target));
    std::vector<bool> held(static_cast<std::size_t>(c.values), false);
    BoundedSolution s = SolveBounded(problem, Eigen::VectorXd::Constant(c.values, c.start),
                                     Unlimited(c.values), held);
    ASSERT_EQ(s.status, SolveStatus::kConverged) << c.what;
    for (Eigen::Index k = 0; k < c.values; ++k)
      EXPECT_NEAR(s.x[k], c.answer, 1e-8 * c.answer) << c.what;
    EXPECT_LT(s.sum_of_squares, 1e-16) << c.what;
  }
}

// A sharp sparse sample (the 89th SharpSparseSample of seed 90210) with
// theta_r held: from alpha = 10 /cm and n = 1.59 the search takes n onto its
// limit 1 and alpha toward infinity, where the sum of squares is higher
// than at the start. The solution is never worse than the start, and the
// values it says are on a limit are on it.
TEST(SolveBounded, NeverEndsAboveTheLowestPointItStoodOn) {
  const std::vector<CurvePoint> points = {
      {2000, 0.11332888249282365, {}}, {10000, 0.11113958907107394, {}},
      {3300, 0.12139427804641795, {}}, {0, 0.41735540017453004, {}},
      {10, 0.10073737058445965, {}},   {1000, 0.10468139079146281, {}}};
  CurveResiduals rows(points, 1.0);
  const CurveMask free = {false, true, true, true, false};
  for (double theta_r : {0.0, 0.05, 0.1}) {
    const CurveValues start{theta_r, 0.42, std::log(10.0), 1.59, 0};
    Eigen::VectorXd r(rows.rows());
    rows.Evaluate(start, r);
    SolvedCurve s = SolveCurve(rows, start, free);
    ASSERT_NE(s.status, SolveStatus::kFailed) << "theta_r " << theta_r;
    EXPECT_LE(s.sum_of_squares, r.squaredNorm()) << "theta_r " << theta_r;
    rows.Evaluate(s.values, r);
    EXPECT_EQ(s.sum_of_squares, r.squaredNorm()) << "theta_r " << theta_r;
    EXPECT_EQ(s.values[kResidualContent], theta_r);
    if (s.at_bound[kShapeN]) {
      EXPECT_EQ(s.values[kShapeN], kLowestN) << "theta_r " << theta_r;
    }
    if (s.at_bound[kSaturatedContent]) {
      EXPECT_EQ(s.values[kSaturatedContent], 1.0) << "theta_r " << theta_r;
    }
  }
}

} // namespace
} // namespace soil
