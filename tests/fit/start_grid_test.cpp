// The exact water contents for a shape: the least squares within
// 0 <= theta_r <= theta_s <= 1, against a fine search of the triangle; and
// the grid's rows.
#include "fit/start_grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace soil {
namespace {

double SumOfSquares(const std::vector<double>& se, const std::vector<double>& theta, double r,
                    double s) {
  double sum = 0;
  for (std::size_t i = 0; i < se.size(); ++i) {
    double d = r + (s - r) * se[i] - theta[i];
    sum += d * d;
  }
  return sum;
}

// The best point of a 1/2000 lattice of the allowed region, then the best
// of a finer lattice around it.
ContentPair Searched(const std::vector<double>& se, const std::vector<double>& theta,
                     std::optional<double> held_r, std::optional<double> held_s) {
  ContentPair best{0, 0};
  double best_sum = 1e300;
  auto consider = [&](double r, double s) {
    if (held_r) r = *held_r;
    if (held_s) s = *held_s;
    if (held_s) {
      r = std::clamp(r, 0.0, s);
    } else {
      r = std::clamp(r, 0.0, 1.0);
      s = std::clamp(s, r, 1.0);
    }
    double sum = SumOfSquares(se, theta, r, s);
    if (sum < best_sum) {
      best_sum = sum;
      best = {r, s};
    }
  };
  for (int i = 0; i <= 2000; ++i)
    for (int j = i; j <= 2000; ++j)
      consider(i / 2000.0, j / 2000.0);
  ContentPair coarse = best;
  for (int i = -100; i <= 100; ++i)
    for (int j = -100; j <= 100; ++j)
      consider(coarse.theta_r + i * 1e-5, coarse.theta_s + j * 1e-5);
  return best;
}

TEST(FitWaterContents, LeastSquaresWithinTheLimits) {
  struct Case {
    const char* what;
    std::vector<double> se;
    std::vector<double> theta;
    std::optional<double> held_r;
    std::optional<double> held_s;
  };
  const std::vector<double> se = {1.0, 0.9, 0.6, 0.3, 0.1, 0.02};
  auto line = [&](double r, double s, double wobble) {
    std::vector<double> theta;
    for (std::size_t i = 0; i < se.size(); ++i)
      theta.push_back(r + (s - r) * se[i] + (i % 2 ? wobble : -wobble));
    return theta;
  };
  const Case cases[] = {
      {"inside", se, line(0.08, 0.43, 0.01), {}, {}},
      {"theta_r below 0", se, line(-0.05, 0.40, 0.005), {}, {}},
      {"theta_s above 1", se, line(0.2, 1.1, 0.01), {}, {}},
      {"rising: theta_r above theta_s", se, line(0.4, 0.2, 0.01), {}, {}},
      {"both out: the corner (0, 1)", se, line(-0.1, 1.2, 0.0), {}, {}},
      {"all above 1", se, line(1.5, 1.6, 0.0), {}, {}},
      {"held theta_r", se, line(0.08, 0.43, 0.01), 0.12, {}},
      {"held theta_r, theta_s would fall below it", se, line(0.3, 0.1, 0.0), 0.2, {}},
      {"held theta_s", se, line(0.08, 0.43, 0.01), {}, 0.40},
      {"held theta_s, theta_r would rise above it", se, line(0.5, 0.6, 0.0), {}, 0.3},
      {"no spread in Se", {0.5, 0.5, 0.5}, {0.2, 0.3, 0.25}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<Saturation> saturations;
    for (double se_i : c.se)
      saturations.push_back({se_i, 1 - se_i}); // exact enough for these Se
    ContentPair got = FitWaterContents(saturations, c.theta, c.held_r, c.held_s);
    ContentPair searched = Searched(c.se, c.theta, c.held_r, c.held_s);
    EXPECT_TRUE(0 <= got.theta_r && got.theta_r <= got.theta_s && got.theta_s <= 1) << c.what;
    if (c.held_r) {
      EXPECT_EQ(got.theta_r, *c.held_r) << c.what;
    }
    if (c.held_s) {
      EXPECT_EQ(got.theta_s, *c.held_s) << c.what;
    }
    double got_sum = SumOfSquares(c.se, c.theta, got.theta_r, got.theta_s);
    double searched_sum = SumOfSquares(c.se, c.theta, searched.theta_r, searched.theta_s);
    EXPECT_LE(got_sum, searched_sum * (1 + 1e-12) + 1e-18)
        << c.what << ": got " << got.theta_r << ", " << got.theta_s << "; searched "
        << searched.theta_r << ", " << searched.theta_s;
  }
}

// Heads a decade apart put the step between them on a row of the regular
// grid (10 and 100 cm: alpha = 10^-1.5): one row, so that two equal cells
// do not both count as minima and take two of the polished starts. The
// sample's first two starts were once the same shape.
TEST(CoarseStarts, OneRowPerAlphaAndNoShapeTwice) {
  const std::vector<CurvePoint> points = {
      {10, 0.4560, {}}, {150, 0.1768, {}}, {15000, 0.1461, {}}, {100, 0.2371, {}}, {5, 0.4870, {}}};
  CurveResiduals rows(points, 1.0);
  std::vector<double> log_alphas = GridLogAlphas(rows);
  for (std::size_t i = 1; i < log_alphas.size(); ++i)
    EXPECT_GT(log_alphas[i] - log_alphas[i - 1], 1e-6) << "rows " << i - 1 << " and " << i;
  const CurveMask free = {true, true, true, true, false};
  std::vector<CurveValues> starts = CoarseStarts(rows, CurveValues{}, free, 3);
  ASSERT_GE(starts.size(), 3U);
  for (std::size_t a = 0; a < starts.size(); ++a)
    for (std::size_t b = a + 1; b < starts.size(); ++b)
      EXPECT_NE(starts[a], starts[b]) << "starts " << a << " and " << b;
}

// The heads that the grid puts steps at: all of a sample with few, and of
// a sample with many, a bounded number that keeps the wettest and the
// driest and a few heads far from where the rest crowd (10,000 heads
// between 10 and 1,000 cm, and 1e4, 1e5 and 1e6 cm).
TEST(StepLogHeads, AllOfFewAndABoundedShareOfMany) {
  std::vector<CurvePoint> few;
  for (int i = 0; i < 64; ++i)
    few.push_back({std::pow(10.0, i / 16.0), 0.3, {}});
  few.push_back({few[5].head, 0.31, {}});
  few.push_back({0.0, 0.45, {}});
  CurveResiduals few_rows(few, 1.0);
  EXPECT_EQ(StepLogHeads(few_rows).size(), 64U);

  std::vector<CurvePoint> many;
  for (int i = 0; i < 10000; ++i)
    many.push_back({10.0 * std::pow(100.0, (i * 7919 % 10000) / 10000.0), 0.3, {}});
  const std::vector<double> far = {1e4, 1e5, 1e6};
  for (double head : far)
    many.push_back({head, 0.1, {}});
  CurveResiduals rows(many, 1.0);
  std::vector<double> steps = StepLogHeads(rows);
  EXPECT_LE(steps.size(), kMostStepHeads);
  EXPECT_GE(steps.size(), kMostStepHeads / 2);
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  EXPECT_EQ(std::adjacent_find(steps.begin(), steps.end()), steps.end());
  EXPECT_EQ(steps.front(), std::log(10.0));
  for (double head : far)
    EXPECT_NE(std::find(steps.begin(), steps.end(), std::log(head)), steps.end()) << head;
  EXPECT_LE(GridLogAlphas(rows).size(), 12 + kMostStepHeads - 1);
}

} // namespace
} // namespace soil
