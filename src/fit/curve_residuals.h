// The residuals that the fit of one sample minimises: one row per measured
// water content, theta(h) - theta, then one per measured conductivity,
// sqrt(w)·(log10 K(h) - log10 K), so that the sum of their squares is
// sum (theta - theta^)² + w·sum (log10 K - log10 K^)².
#pragma once

#include <span>
#include <vector>

#include <Eigen/Core>

#include "fit/curve_parameters.h"
#include "science/curve_points.h"

namespace soil {

class CurveResiduals {
public:
  /// The rows of `points`, the conductivity rows weighted by
  /// `conductivity_weight` (w above, >= 0).
  CurveResiduals(std::span<const CurvePoint> points, double conductivity_weight);

  Eigen::Index rows() const { return static_cast<Eigen::Index>(theta_.size() + log_k_.size()); }
  double weight() const { return weight_; }

  /// The values of the water content rows, and of the conductivity rows
  /// (log10 K, K in cm/s), in table order.
  std::span<const double> thetas() const { return theta_; }
  std::span<const double> log10_conductivities() const { return log_k_; }
  /// The natural logs of those heads (-inf for 0).
  std::span<const double> theta_log_heads() const { return theta_log_heads_; }
  std::span<const double> conductivity_log_heads() const { return k_log_heads_; }

  /// The residuals at `values` into `out` (rows() long).
  void Evaluate(const CurveValues& values, Eigen::Ref<Eigen::VectorXd> out) const;

  /// The residuals and their slopes in the five values (rows() × 5), in one
  /// pass over the points.
  void Evaluate(const CurveValues& values, Eigen::Ref<Eigen::VectorXd> out,
                Eigen::Ref<Eigen::MatrixXd> slopes) const;

  /// The sum of the squares of all residuals.
  double WeightedSumOfSquares(const CurveValues& values) const;

private:
  std::vector<double> theta_log_heads_;
  std::vector<double> theta_;
  std::vector<double> k_log_heads_;
  std::vector<double> log_k_;
  double weight_;
  double root_weight_;
};

} // namespace soil
