// The rows of a sample: one per point in a small sample; one per distinct
// head and one of the spread within the heads in a large one, which give
// the points' own sum of squares, gradient and JᵀJ.
#include "fit/curve_residuals.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "fit/curve_samples.h"

namespace soil {
namespace {

using testing::ClassNamed;
using testing::kLabHeads;
using testing::NormalNoise;

// `replicates` points at each lab head, each with a water content and, at
// the first `conductivities` heads, a conductivity, both with noise.
std::vector<CurvePoint> Replicated(std::size_t replicates, std::size_t conductivities) {
  const testing::SoilClass& loam = ClassNamed("loam");
  NormalNoise noise(6060);
  std::vector<CurvePoint> points;
  for (std::size_t r = 0; r < replicates; ++r)
    for (std::size_t i = 0; i < kLabHeads.size(); ++i) {
      double head = kLabHeads[i];
      CurvePoint point{head, WaterContent(loam.curve(), head) + 0.01 * noise.Next(), {}};
      if (i < conductivities)
        point.log10_conductivity =
            std::log10(Conductivity(loam.curve(), loam.ks(), head)) + 0.1 * noise.Next();
      points.push_back(point);
    }
  return points;
}

TEST(CurveResiduals, RowsOfSmallAndLargeSamples) {
  struct Case {
    const char* what;
    std::size_t replicates;
    std::size_t conductivities;
    Eigen::Index rows;
  };
  const Case cases[] = {
      {"48 points: one row each", 4, 0, 48},
      {"60 points with 30 conductivities: one row each", 5, 6, 90},
      {"60 water contents: one row each", 5, 0, 60},
      {"72 water contents: one a head, and the spread", 6, 0, 12 + 1},
      {"1,200 water contents and 600 conductivities", 100, 6, 12 + 6 + 1},
  };
  for (const Case& c : cases) {
    CurveResiduals rows(Replicated(c.replicates, c.conductivities), 0.05);
    EXPECT_EQ(rows.rows(), c.rows) << c.what;
    EXPECT_EQ(rows.distinct_theta_heads(), kLabHeads.size()) << c.what;
  }
}

// At shapes near and far from the fit, against the points' own residuals
// and slopes.
TEST(CurveResiduals, LargeSampleGivesThePointsSums) {
  const std::vector<CurvePoint> points = Replicated(100, 6);
  const double weight = 0.05;
  CurveResiduals rows(points, weight);
  ASSERT_LT(rows.rows(), 20);
  const CurveValues at[] = {
      {0.08, 0.43, std::log(0.036), 1.56, -3.5},
      {0.0, 0.5, std::log(0.2), 3.0, -2.0},
      {0.2, 0.3, std::log(0.001), 1.1, -6.0},
  };
  for (const CurveValues& values : at) {
    const VanGenuchten curve = CurveOf(values);
    // The points' own: r, Jᵀr and JᵀJ.
    double sum = 0;
    Eigen::VectorXd gradient = Eigen::VectorXd::Zero(5);
    Eigen::MatrixXd normal = Eigen::MatrixXd::Zero(5, 5);
    for (const CurvePoint& point : points) {
      const double t = values[kLogAlpha] + LogScaledHead(0.0, point.head);
      Eigen::VectorXd slope(5);
      WaterContentSlopes s = WaterContentWithSlopesAt(curve, t);
      double r = s.theta - *point.theta;
      slope << s.d_theta_r, s.d_theta_s, s.d_log_alpha, s.d_n, 0.0;
      sum += r * r;
      gradient += r * slope;
      normal += slope * slope.transpose();
      if (point.log10_conductivity) {
        ConductivitySlopes k = Log10RelativeConductivityWithSlopesAt(curve.n, t);
        double root = std::sqrt(weight);
        r = root * (values[kLog10Conductivity] + k.log10_kr - *point.log10_conductivity);
        slope << 0.0, 0.0, root * k.d_log_alpha, root * k.d_n, root;
        sum += r * r;
        gradient += r * slope;
        normal += slope * slope.transpose();
      }
    }
    Eigen::VectorXd r(rows.rows());
    Eigen::MatrixXd slopes(rows.rows(), 5);
    rows.Evaluate(values, r, slopes);
    EXPECT_NEAR(r.squaredNorm(), sum, 1e-12 * sum);
    EXPECT_NEAR(rows.WeightedSumOfSquares(values), sum, 1e-12 * sum);
    EXPECT_LE((slopes.transpose() * r - gradient).norm(), 1e-10 * gradient.norm());
    EXPECT_LE((slopes.transpose() * slopes - normal).norm(), 1e-10 * normal.norm());
  }
}

} // namespace
} // namespace soil
