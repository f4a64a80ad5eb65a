#include "fit/curve_residuals.h"

#include <cmath>

namespace soil {

CurveResiduals::CurveResiduals(std::span<const CurvePoint> points, double conductivity_weight)
    : weight_(conductivity_weight), root_weight_(std::sqrt(conductivity_weight)) {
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
}

void CurveResiduals::Evaluate(const CurveValues& values, Eigen::Ref<Eigen::VectorXd> out) const {
  const double theta_r = values[kResidualContent];
  const double range = values[kSaturatedContent] - theta_r;
  const double log_alpha = values[kLogAlpha];
  const double n = values[kShapeN];
  Eigen::Index row = 0;
  for (std::size_t i = 0; i < theta_.size(); ++i) {
    double se = EffectiveSaturationAt(n, log_alpha + theta_log_heads_[i]);
    out[row++] = theta_r + range * se - theta_[i];
  }
  for (std::size_t i = 0; i < log_k_.size(); ++i) {
    double log_kr = Log10RelativeConductivityAt(n, log_alpha + k_log_heads_[i]);
    out[row++] = root_weight_ * (values[kLog10Conductivity] + log_kr - log_k_[i]);
  }
}

void CurveResiduals::Evaluate(const CurveValues& values, Eigen::Ref<Eigen::VectorXd> out,
                              Eigen::Ref<Eigen::MatrixXd> slopes) const {
  VanGenuchten curve = CurveOf(values);
  const double log_alpha = values[kLogAlpha];
  Eigen::Index row = 0;
  for (std::size_t i = 0; i < theta_.size(); ++i) {
    WaterContentSlopes s = WaterContentWithSlopesAt(curve, log_alpha + theta_log_heads_[i]);
    out[row] = s.theta - theta_[i];
    slopes.row(row++) << s.d_theta_r, s.d_theta_s, s.d_log_alpha, s.d_n, 0.0;
  }
  for (std::size_t i = 0; i < log_k_.size(); ++i) {
    ConductivitySlopes s =
        Log10RelativeConductivityWithSlopesAt(curve.n, log_alpha + k_log_heads_[i]);
    out[row] = root_weight_ * (values[kLog10Conductivity] + s.log10_kr - log_k_[i]);
    slopes.row(row++) << 0.0, 0.0, root_weight_ * s.d_log_alpha, root_weight_ * s.d_n, root_weight_;
  }
}

double CurveResiduals::WeightedSumOfSquares(const CurveValues& values) const {
  Eigen::VectorXd r(rows());
  Evaluate(values, r);
  return r.squaredNorm();
}

} // namespace soil
