// The residuals that the fit of one sample minimises: one row per measured
// water content, theta(h) - theta, then one per measured conductivity,
// sqrt(w)·(log10 K(h) - log10 K), so that the sum of their squares is
// sum (theta - theta^)² + w·sum (log10 K - log10 K^)².
//
// A large sample (more than kLargestUngroupedSample points) has one row per
// distinct head of each kind instead, sqrt(c)·(theta(h) - mean), c the
// count of its points and mean their mean, and one row more that holds the
// sum of squares of the points about their heads' means (its slopes all 0):
// the same sum of squares, gradient and JᵀJ, from work that grows with the
// heads rather than the points.
#pragma once

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include <Eigen/Core>

#include "fit/curve_kernels.h"
#include "fit/curve_parameters.h"
#include "science/curve_points.h"

namespace soil {

/// Samples of at most this many points keep a row for each point.
inline constexpr std::size_t kLargestUngroupedSample = 64;

/// `loop` called with the scale of each row as a function of its place:
/// that of `scales` (CurveResiduals::theta_scales, conductivity_scales), or 1
/// where there are none, which the compiler folds away.
template <typename Loop> auto WithRowScales(std::span<const double> scales, Loop&& loop) {
  if (scales.empty()) return loop([](std::size_t) { return 1.0; });
  return loop([scales](std::size_t i) { return scales[i]; });
}

class CurveResiduals {
public:
  /// The rows of `points`, the conductivity rows weighted by
  /// `conductivity_weight` (w above, >= 0), evaluated by the kernels of
  /// `code` (curve_kernels.h: the same bits by either).
  CurveResiduals(std::span<const CurvePoint> points, double conductivity_weight,
                 VectorCode code = BestVectorCode());

  /// The kernels that evaluate these rows and the start grid's scores.
  const CurveKernels& kernels() const { return *kernels_; }

  Eigen::Index rows() const {
    return static_cast<Eigen::Index>(theta_.size() + log_k_.size() + (grouped_ ? 1 : 0));
  }
  double weight() const { return weight_; }

  /// The values of the water content rows, and of the conductivity rows
  /// (log10 K, K in cm/s): in table order, or each the mean of its head's
  /// points in order of the heads.
  std::span<const double> thetas() const { return theta_; }
  std::span<const double> log10_conductivities() const { return log_k_; }
  /// The natural logs of those heads (-inf for 0).
  std::span<const double> theta_log_heads() const { return theta_log_heads_; }
  /// How many distinct heads the water contents were measured at.
  std::size_t distinct_theta_heads() const { return distinct_theta_heads_; }
  std::span<const double> conductivity_log_heads() const { return k_log_heads_; }
  /// How many points each row stands for (1 but in a large sample), their
  /// square roots (by which a row's residual is scaled, before sqrt(w);
  /// none where every row is one point, so that a small sample's loops
  /// do no more than they did), and the count of conductivity points.
  std::span<const double> theta_counts() const { return theta_counts_; }
  std::span<const double> theta_scales() const { return theta_scales_; }
  std::span<const double> conductivity_counts() const { return k_counts_; }
  std::span<const double> conductivity_scales() const { return k_scales_; }
  double conductivity_count() const { return k_count_; }
  /// The sums of squares of the points about their heads' means (0 but in a
  /// large sample), which every curve adds: of the water contents, and of
  /// log10 K (unweighted).
  double theta_within() const { return theta_within_; }
  double conductivity_within() const { return k_within_; }

  /// The residuals at `values` into `out` (rows() long).
  void Evaluate(const CurveValues& values, Eigen::Ref<Eigen::VectorXd> out) const;

  /// The residuals and their slopes in the five values (rows() × 5), in one
  /// pass over the points.
  void Evaluate(const CurveValues& values, Eigen::Ref<Eigen::VectorXd> out,
                Eigen::Ref<Eigen::MatrixXd> slopes) const;

  /// The sum of the squares of all residuals.
  double WeightedSumOfSquares(const CurveValues& values) const;

private:
  /// `rows` run with the scale of each water content row and each
  /// conductivity row as functions of its place; the place of the row of
  /// the spread within the heads, in a large sample.
  template <typename Rows> std::optional<Eigen::Index> WithScales(Rows&& rows) const;
  double SpreadResidual() const { return std::sqrt(theta_within_ + weight_ * k_within_); }

  /// The water content rows as the kernels take them (curve_kernels.h):
  /// log heads, values and scales, padded to a multiple of kKernelLanes.
  struct KernelRows {
    std::vector<double> log_heads;
    std::vector<double> thetas;
    std::vector<double> scales;
  };
  void PadKernelRows();

  const CurveKernels* kernels_;
  std::vector<double> theta_log_heads_;
  KernelRows kernel_rows_;
  std::vector<double> theta_;
  std::vector<double> theta_counts_;
  std::vector<double> theta_scales_; ///< sqrt of the counts
  std::vector<double> k_log_heads_;
  std::vector<double> log_k_;
  std::vector<double> k_counts_;
  std::vector<double> k_scales_;
  std::vector<double> k_row_scales_; ///< sqrt(w)·sqrt(count), in a large sample
  double k_count_ = 0;
  std::size_t distinct_theta_heads_ = 0;
  double theta_within_ = 0;
  double k_within_ = 0;
  double weight_;
  double root_weight_;
  bool grouped_ = false;
};

} // namespace soil
