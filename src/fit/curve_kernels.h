// The loops the fit spends its time in, over many heads at once: the
// saturations and log10 Kr of a column of the start grid, theta_r and
// theta_s solved for each of its shapes, and the water content rows of
// the residuals with their slopes. Written once over four lanes of doubles
// (curve_kernels_body.h) and built twice, portable and with AVX2, the
// choice the vector code's (schema/vector_code.h): both take the vector
// code's exp and log and use no fused multiply-add, so that the results
// are the same to the bit whichever runs.
#pragma once

#include <cstddef>

#include "schema/vector_code.h"

namespace soil {

/// One column of the start grid, n fixed: its rows of ln alpha and the log
/// heads (-inf for 0) of its water contents or conductivities. Each row's
/// values for head k are at [k·stride + row]; stride is at least the rows,
/// a multiple of kKernelLanes, and log_alphas is `stride` long (the rows
/// beyond `rows` any finite value, their results unused).
struct GridColumn {
  double n;
  const double* log_alphas;
  std::size_t rows;
  std::size_t stride;
  const double* log_heads;
  std::size_t heads;
  double* head_powers; ///< room for `heads` doubles, the kernel's own
};

/// The doubles a kernel takes at a time: strides are multiples of it.
inline constexpr std::size_t kKernelLanes = 4;

/// The rows of theta_r and theta_s fitted at each shape of a column, both
/// free (FitWaterContents), and the sum of squares of the water content
/// rows there: `se` and `drained` as column_saturations gives them, the
/// rows' thetas and scales (none: 1) by head.
struct ContentFitInput {
  std::size_t rows;
  std::size_t stride;
  std::size_t heads;
  const double* se;
  const double* drained;
  const double* thetas;
  const double* scales; ///< null: every scale 1
};
struct ContentFitOutput {
  double* theta_r;
  double* theta_s;
  double* sum_of_squares;
};

/// The water content rows at one curve: for each row i, c_i·(theta(h_i) -
/// theta_i) and its slopes in theta_r, theta_s, ln alpha and n, each times
/// c_i, into arrays `count` long; `count` a multiple of kKernelLanes, the
/// rows beyond the sample's any finite log head, theta and scale.
struct WaterContentRowsInput {
  double theta_r;
  double theta_s;
  double log_alpha;
  double n;
  std::size_t count;
  const double* log_heads;
  const double* thetas;
  const double* scales;
};
struct WaterContentRowsOutput {
  double* residuals;
  double* d_theta_r;
  double* d_theta_s;
  double* d_log_alpha;
  double* d_n;
};

struct CurveKernels {
  /// Se and 1 - Se at each head and row: SaturationAt's but for the
  /// roundings of n·ln alpha and n·log h, which u = alpha^n·h^n carries.
  void (*column_saturations)(const GridColumn& column, double* se, double* drained);
  /// log10 Kr at each head and row (Log10RelativeConductivityAt's).
  void (*column_log10_kr)(const GridColumn& column, double* log10_kr);
  void (*content_fits)(const ContentFitInput& in, const ContentFitOutput& out);
  void (*water_content_rows)(const WaterContentRowsInput& in, const WaterContentRowsOutput& out);
};

/// The kernels of `code`, which this processor must run (Runs,
/// schema/vector_code.h); the portable and the AVX2 kernels give the
/// same bits.
const CurveKernels& CurveKernelsOf(VectorCode code);

/// The two codes' kernels, one a source; the AVX2 ones only in a build
/// that holds them (SOIL_AVX2_CODE).
const CurveKernels& PortableCurveKernels();
const CurveKernels& Avx2CurveKernels();

} // namespace soil
