// The fit's kernels in plain C++, for every processor, and the choice
// between the two codes' kernels.
#include <stdexcept>

#include "fit/curve_kernels.h"
#include "fit/curve_kernels_body.h"
#include "science/portable_lanes.h"

namespace soil {

static_assert(PortableLanes::kCount == kKernelLanes);

const CurveKernels& PortableCurveKernels() {
  static constexpr CurveKernels kKernels{&curve_kernels::ColumnSaturations<PortableLanes>,
                                         &curve_kernels::ColumnLog10Kr<PortableLanes>,
                                         &curve_kernels::ContentFits<PortableLanes>,
                                         &curve_kernels::WaterContentRows<PortableLanes>};
  return kKernels;
}

const CurveKernels& CurveKernelsOf(VectorCode code) {
  if (!Runs(code)) throw std::invalid_argument("fit: code this processor does not run");
#if defined(SOIL_AVX2_CODE)
  if (code == VectorCode::kAvx2) return Avx2CurveKernels();
#endif
  return PortableCurveKernels();
}

} // namespace soil
