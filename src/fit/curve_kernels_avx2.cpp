// The fit's kernels in AVX2 (this source alone is built for it). Each
// entry inlines all it calls, so that no function built here for AVX2 is
// shared with the rest of the program, which runs on any x86-64 processor
// (the linker keeps one copy of an inline function, and it might keep
// this one).
#include "fit/curve_kernels.h"
#include "fit/curve_kernels_body.h"
#include "science/avx2_lanes.h"

namespace soil {

namespace {

static_assert(Avx2Lanes::kCount == kKernelLanes);

[[gnu::flatten]] void ColumnSaturations(const GridColumn& column, double* se, double* drained) {
  curve_kernels::ColumnSaturations<Avx2Lanes>(column, se, drained);
}

[[gnu::flatten]] void ColumnLog10Kr(const GridColumn& column, double* log10_kr) {
  curve_kernels::ColumnLog10Kr<Avx2Lanes>(column, log10_kr);
}

[[gnu::flatten]] void ContentFits(const ContentFitInput& in, const ContentFitOutput& out) {
  curve_kernels::ContentFits<Avx2Lanes>(in, out);
}

[[gnu::flatten]] void WaterContentRows(const WaterContentRowsInput& in,
                                       const WaterContentRowsOutput& out) {
  curve_kernels::WaterContentRows<Avx2Lanes>(in, out);
}

} // namespace

const CurveKernels& Avx2CurveKernels() {
  static constexpr CurveKernels kKernels{&ColumnSaturations, &ColumnLog10Kr, &ContentFits,
                                         &WaterContentRows};
  return kKernels;
}

} // namespace soil
