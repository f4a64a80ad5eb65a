#include "fit/fit_uncertainty.h"

#include <array>
#include <cmath>

#include <Eigen/QR>
#include <boost/math/distributions/students_t.hpp>

namespace soil {

namespace {

// The 97.5% quantile of Student's t with `dof` degrees of freedom, worked
// out once for the small counts that lab samples have.
double TQuantile(int dof) {
  constexpr int kKept = 64;
  static const std::array<double, kKept> kept = [] {
    std::array<double, kKept> quantiles{};
    for (int d = 1; d < kKept; ++d)
      quantiles[static_cast<std::size_t>(d)] =
          boost::math::quantile(boost::math::students_t(d), 0.975);
    return quantiles;
  }();
  if (dof < kKept) return kept[static_cast<std::size_t>(dof)];
  return boost::math::quantile(boost::math::students_t(dof), 0.975);
}

} // namespace

CurveUncertainty EstimateUncertainty(const CurveResiduals& residuals, const CurveValues& values,
                                     const CurveMask& free, int degrees_of_freedom) {
  CurveUncertainty result;
  Eigen::VectorXd rows(residuals.rows());
  Eigen::MatrixXd slopes(residuals.rows(), 5);
  residuals.Evaluate(values, rows, slopes);
  // On each value's interval scale u: d/du = d/d fit / (du/d fit); for
  // hb = exp(-ln alpha), d/d hb = d/d ln alpha · (-1/hb).
  for (std::size_t j = 0; j < kCurveParameterCount; ++j)
    slopes.col(static_cast<Eigen::Index>(j)) /= kParameterForms[j].interval_slope(values[j]);

  std::vector<std::size_t> columns;
  for (std::size_t j = 0; j < kCurveParameterCount; ++j)
    if (free[j]) columns.push_back(j);
  const auto k = static_cast<Eigen::Index>(columns.size());
  Eigen::MatrixXd scaled(residuals.rows(), k);
  Eigen::VectorXd lengths(k);
  for (Eigen::Index c = 0; c < k; ++c) {
    scaled.col(c) = slopes.col(static_cast<Eigen::Index>(columns[static_cast<std::size_t>(c)]));
    lengths[c] = scaled.col(c).norm();
    if (!(lengths[c] > 0) || !std::isfinite(lengths[c])) return result;
    scaled.col(c) /= lengths[c];
  }

  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(scaled);
  Eigen::MatrixXd r = qr.matrixR().topLeftCorner(k, k).triangularView<Eigen::Upper>();
  double largest = std::abs(r(0, 0));
  for (Eigen::Index c = 0; c < k; ++c) {
    if (std::abs(r(c, c)) > kRankTolerance * largest) continue;
    result.dependent = columns[static_cast<std::size_t>(qr.colsPermutation().indices()[c])];
    return result;
  }
  result.identifiable = true;

  // (JsᵀJs)⁻¹ = P·R⁻¹·R⁻ᵀ·Pᵀ, then J = Js·D gives (JᵀJ)⁻¹ = D⁻¹·(JsᵀJs)⁻¹·D⁻¹.
  Eigen::MatrixXd r_inverse =
      r.triangularView<Eigen::Upper>().solve(Eigen::MatrixXd::Identity(k, k));
  Eigen::MatrixXd scaled_inverse = r_inverse * r_inverse.transpose();
  Eigen::MatrixXd permuted =
      qr.colsPermutation() * scaled_inverse * qr.colsPermutation().transpose();
  Eigen::MatrixXd inverse =
      lengths.cwiseInverse().asDiagonal() * permuted * lengths.cwiseInverse().asDiagonal();

  double s2 = rows.squaredNorm() / degrees_of_freedom;
  double t = TQuantile(degrees_of_freedom);
  for (Eigen::Index a = 0; a < k; ++a) {
    std::size_t ja = columns[static_cast<std::size_t>(a)];
    double se = std::sqrt(s2 * inverse(a, a));
    double value = kParameterForms[ja].interval(values[ja]);
    result.standard_errors[ja] = se;
    result.intervals[ja] = std::array<double, 2>{value - t * se, value + t * se};
    for (Eigen::Index b = a; b < k; ++b) {
      std::size_t jb = columns[static_cast<std::size_t>(b)];
      double r = a == b ? 1.0 : inverse(a, b) / std::sqrt(inverse(a, a) * inverse(b, b));
      result.correlations[ja][jb] = r;
      result.correlations[jb][ja] = r;
    }
  }
  return result;
}

} // namespace soil
