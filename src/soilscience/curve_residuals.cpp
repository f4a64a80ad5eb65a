#include "soilscience/curve_residuals.h"

#include <algorithm>
#include <cmath>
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

// One row per distinct head of (head, value) pairs: the count, the mean,
// and the sum of squares about it, from the deviations themselves (not
// from sum v² - c·mean², which cancels).
Rows Grouped(std::vector<std::pair<double, double>> pairs) {
  std::sort(pairs.begin(), pairs.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  Rows rows;
  for (std::size_t begin = 0; begin < pairs.size();) {
    std::size_t end = begin;
    double sum = 0;
    while (end < pairs.size() && pairs[end].first == pairs[begin].first)
      sum += pairs[end++].second;
    const auto count = static_cast<double>(end - begin);
    const double mean = sum / count;
    for (std::size_t i = begin; i < end; ++i)
      rows.within += (pairs[i].second - mean) * (pairs[i].second - mean);
    rows.log_heads.push_back(LogScaledHead(0.0, pairs[begin].first));
    rows.values.push_back(mean);
    rows.counts.push_back(count);
    begin = end;
  }
  return rows;
}

} // namespace

CurveResiduals::CurveResiduals(std::span<const CurvePoint> points, double conductivity_weight)
    : weight_(conductivity_weight), root_weight_(std::sqrt(conductivity_weight)),
      grouped_(points.size() > kLargestUngroupedSample) {
  if (grouped_) {
    std::vector<std::pair<double, double>> thetas;
    std::vector<std::pair<double, double>> log_k;
    for (const CurvePoint& point : points) {
      if (point.theta) thetas.emplace_back(point.head, *point.theta);
      if (point.log10_conductivity) log_k.emplace_back(point.head, *point.log10_conductivity);
    }
    Rows theta_rows = Grouped(std::move(thetas));
    Rows k_rows = Grouped(std::move(log_k));
    theta_log_heads_ = std::move(theta_rows.log_heads);
    theta_ = std::move(theta_rows.values);
    theta_counts_ = std::move(theta_rows.counts);
    theta_within_ = theta_rows.within;
    k_log_heads_ = std::move(k_rows.log_heads);
    log_k_ = std::move(k_rows.values);
    k_counts_ = std::move(k_rows.counts);
    k_within_ = k_rows.within;
  } else {
    for (const CurvePoint& point : points) {
      double log_head = LogScaledHead(0.0, point.head);
      if (point.theta) {
        theta_log_heads_.push_back(log_head);
        theta_.push_back(*point.theta);
      }
      if (point.log10_conductivity) {
        k_log_heads_.push_back(log_head);
        log_k_.push_back(*point.log10_conductivity);
      }
    }
    theta_counts_.assign(theta_.size(), 1.0);
    k_counts_.assign(log_k_.size(), 1.0);
  }
  // A count of 1 scales by exactly 1, and by exactly sqrt(w).
  for (double count : theta_counts_)
    theta_scales_.push_back(std::sqrt(count));
  for (double count : k_counts_) {
    k_scales_.push_back(std::sqrt(count));
    k_row_scales_.push_back(root_weight_ * k_scales_.back());
    k_count_ += count;
  }
}

void CurveResiduals::Evaluate(const CurveValues& values, Eigen::Ref<Eigen::VectorXd> out) const {
  const double theta_r = values[kResidualContent];
  const double range = values[kSaturatedContent] - theta_r;
  const double log_alpha = values[kLogAlpha];
  const double n = values[kShapeN];
  Eigen::Index row = 0;
  for (std::size_t i = 0; i < theta_.size(); ++i) {
    double se = EffectiveSaturationAt(n, log_alpha + theta_log_heads_[i]);
    out[row++] = theta_scales_[i] * (theta_r + range * se - theta_[i]);
  }
  for (std::size_t i = 0; i < log_k_.size(); ++i) {
    double log_kr = Log10RelativeConductivityAt(n, log_alpha + k_log_heads_[i]);
    out[row++] = k_row_scales_[i] * (values[kLog10Conductivity] + log_kr - log_k_[i]);
  }
  if (grouped_) out[row] = std::sqrt(theta_within_ + weight_ * k_within_);
}

void CurveResiduals::Evaluate(const CurveValues& values, Eigen::Ref<Eigen::VectorXd> out,
                              Eigen::Ref<Eigen::MatrixXd> slopes) const {
  VanGenuchten curve = CurveOf(values);
  const double log_alpha = values[kLogAlpha];
  Eigen::Index row = 0;
  for (std::size_t i = 0; i < theta_.size(); ++i) {
    WaterContentSlopes s = WaterContentWithSlopesAt(curve, log_alpha + theta_log_heads_[i]);
    const double c = theta_scales_[i];
    out[row] = c * (s.theta - theta_[i]);
    slopes.row(row++) << c * s.d_theta_r, c * s.d_theta_s, c * s.d_log_alpha, c * s.d_n, 0.0;
  }
  for (std::size_t i = 0; i < log_k_.size(); ++i) {
    ConductivitySlopes s =
        Log10RelativeConductivityWithSlopesAt(curve.n, log_alpha + k_log_heads_[i]);
    const double c = k_row_scales_[i];
    out[row] = c * (values[kLog10Conductivity] + s.log10_kr - log_k_[i]);
    slopes.row(row++) << 0.0, 0.0, c * s.d_log_alpha, c * s.d_n, c;
  }
  if (grouped_) {
    out[row] = std::sqrt(theta_within_ + weight_ * k_within_);
    slopes.row(row).setZero();
  }
}

double CurveResiduals::WeightedSumOfSquares(const CurveValues& values) const {
  Eigen::VectorXd r(rows());
  Evaluate(values, r);
  return r.squaredNorm();
}

} // namespace soil
