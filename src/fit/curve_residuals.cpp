#include "fit/curve_residuals.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

namespace soil {

namespace {

// The rows of one kind of value: per point, or per distinct head.
struct Rows {
  std::vector<double> log_heads;
  std::vector<double> values;
  std::vector<double> counts;
  double within = 0; ///< of the points about their heads' means
};

// One row per distinct head of the points with a value of `value_of`, in
// order of the heads: the count, the mean, and the sum of squares about it,
// from the deviations themselves (not from sum v² - c·mean², which
// cancels). The heads are told apart by a hash, so that many points at a
// few heads take no sort of the points.
template <typename ValueOf> Rows Grouped(std::span<const CurvePoint> points, ValueOf value_of) {
  std::unordered_map<double, std::size_t> group_of_head;
  std::vector<double> heads;
  std::vector<double> sums;
  std::vector<double> counts;
  std::vector<std::size_t> group_of_point;
  for (const CurvePoint& point : points) {
    std::optional<double> value = value_of(point);
    if (!value) continue;
    auto [place, added] = group_of_head.try_emplace(point.head, heads.size());
    if (added) {
      heads.push_back(point.head);
      sums.push_back(0);
      counts.push_back(0);
    }
    sums[place->second] += *value;
    counts[place->second] += 1;
    group_of_point.push_back(place->second);
  }
  std::vector<double> means(heads.size());
  for (std::size_t g = 0; g < heads.size(); ++g)
    means[g] = sums[g] / counts[g];
  Rows rows;
  std::size_t next = 0;
  for (const CurvePoint& point : points) {
    std::optional<double> value = value_of(point);
    if (!value) continue;
    double deviation = *value - means[group_of_point[next++]];
    rows.within += deviation * deviation;
  }
  std::vector<std::size_t> order(heads.size());
  for (std::size_t g = 0; g < order.size(); ++g)
    order[g] = g;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return heads[a] < heads[b]; });
  for (std::size_t g : order) {
    rows.log_heads.push_back(LogScaledHead(0.0, heads[g]));
    rows.values.push_back(means[g]);
    rows.counts.push_back(counts[g]);
  }
  return rows;
}

} // namespace

CurveResiduals::CurveResiduals(std::span<const CurvePoint> points, double conductivity_weight,
                               VectorCode code)
    : kernels_(&CurveKernelsOf(code)), weight_(conductivity_weight),
      root_weight_(std::sqrt(conductivity_weight)),
      grouped_(points.size() > kLargestUngroupedSample) {
  if (grouped_) {
    Rows theta_rows = Grouped(points, [](const CurvePoint& p) { return p.theta; });
    Rows k_rows = Grouped(points, [](const CurvePoint& p) { return p.log10_conductivity; });
    theta_log_heads_ = std::move(theta_rows.log_heads);
    theta_ = std::move(theta_rows.values);
    theta_counts_ = std::move(theta_rows.counts);
    theta_within_ = theta_rows.within;
    k_log_heads_ = std::move(k_rows.log_heads);
    log_k_ = std::move(k_rows.values);
    k_counts_ = std::move(k_rows.counts);
    k_within_ = k_rows.within;
    distinct_theta_heads_ = theta_.size();
  } else {
    std::vector<double> heads;
    for (const CurvePoint& point : points) {
      double log_head = LogScaledHead(0.0, point.head);
      if (point.theta) {
        theta_log_heads_.push_back(log_head);
        theta_.push_back(*point.theta);
        heads.push_back(point.head);
      }
      if (point.log10_conductivity) {
        k_log_heads_.push_back(log_head);
        log_k_.push_back(*point.log10_conductivity);
      }
    }
    theta_counts_.assign(theta_.size(), 1.0);
    k_counts_.assign(log_k_.size(), 1.0);
    std::sort(heads.begin(), heads.end());
    distinct_theta_heads_ =
        static_cast<std::size_t>(std::unique(heads.begin(), heads.end()) - heads.begin());
  }
  for (double count : k_counts_)
    k_count_ += count;
  if (grouped_) {
    for (double count : theta_counts_)
      theta_scales_.push_back(std::sqrt(count));
    for (double count : k_counts_) {
      k_scales_.push_back(std::sqrt(count));
      k_row_scales_.push_back(root_weight_ * k_scales_.back());
    }
  }
  PadKernelRows();
}

void CurveResiduals::PadKernelRows() {
  const std::size_t rows = theta_.size();
  const std::size_t padded = (rows + kKernelLanes - 1) / kKernelLanes * kKernelLanes;
  kernel_rows_.log_heads.assign(padded, 0.0);
  kernel_rows_.thetas.assign(padded, 0.0);
  kernel_rows_.scales.assign(padded, 1.0);
  std::copy(theta_log_heads_.begin(), theta_log_heads_.end(), kernel_rows_.log_heads.begin());
  std::copy(theta_.begin(), theta_.end(), kernel_rows_.thetas.begin());
  std::copy(theta_scales_.begin(), theta_scales_.end(), kernel_rows_.scales.begin());
}

// The loops over the rows run with the rows' scales of a large sample, or
// with 1 and sqrt(w) (which the compiler folds away) for a small one.
template <typename Rows> std::optional<Eigen::Index> CurveResiduals::WithScales(Rows&& rows) const {
  if (!grouped_) {
    rows([](std::size_t) { return 1.0; }, [&](std::size_t) { return root_weight_; });
    return std::nullopt;
  }
  return rows([&](std::size_t i) { return theta_scales_[i]; },
              [&](std::size_t i) { return k_row_scales_[i]; });
}

void CurveResiduals::Evaluate(const CurveValues& values, Eigen::Ref<Eigen::VectorXd> out) const {
  // The water content rows' slopes are the kernel's price of their values.
  thread_local Eigen::VectorXd residuals;
  thread_local Eigen::MatrixXd slopes;
  residuals.resize(rows());
  slopes.resize(rows(), kCurveParameterCount);
  Evaluate(values, residuals, slopes);
  out = residuals;
}

void CurveResiduals::Evaluate(const CurveValues& values, Eigen::Ref<Eigen::VectorXd> out,
                              Eigen::Ref<Eigen::MatrixXd> slopes) const {
  const double log_alpha = values[kLogAlpha];
  const auto thetas = static_cast<Eigen::Index>(theta_.size());
  // The kernel's rows (padded), then their first `thetas` into place.
  thread_local std::vector<double> kernel_out;
  const std::size_t padded = kernel_rows_.log_heads.size();
  kernel_out.resize(5 * padded);
  double* rows_out = kernel_out.data();
  kernels_->water_content_rows({values[kResidualContent], values[kSaturatedContent], log_alpha,
                                values[kShapeN], padded, kernel_rows_.log_heads.data(),
                                kernel_rows_.thetas.data(), kernel_rows_.scales.data()},
                               {rows_out, rows_out + padded, rows_out + 2 * padded,
                                rows_out + 3 * padded, rows_out + 4 * padded});
  out.head(thetas) = Eigen::Map<const Eigen::VectorXd>(rows_out, thetas);
  for (Eigen::Index j = 0; j < 4; ++j)
    slopes.col(j).head(thetas) = Eigen::Map<const Eigen::VectorXd>(
        rows_out + (j + 1) * static_cast<Eigen::Index>(padded), thetas);
  slopes.col(kLog10Conductivity).head(thetas).setZero();
  auto rows = [&](auto, auto k_scale) {
    Eigen::Index row = thetas;
    for (std::size_t i = 0; i < log_k_.size(); ++i) {
      ConductivitySlopes s =
          Log10RelativeConductivityWithSlopesAt(values[kShapeN], log_alpha + k_log_heads_[i]);
      const double c = k_scale(i);
      out[row] = c * (values[kLog10Conductivity] + s.log10_kr - log_k_[i]);
      slopes.row(row++) << 0.0, 0.0, c * s.d_log_alpha, c * s.d_n, c;
    }
    return row;
  };
  if (std::optional<Eigen::Index> spread = WithScales(rows)) {
    out[*spread] = SpreadResidual();
    slopes.row(*spread).setZero();
  }
}

double CurveResiduals::WeightedSumOfSquares(const CurveValues& values) const {
  Eigen::VectorXd r(rows());
  Evaluate(values, r);
  return r.squaredNorm();
}

} // namespace soil
