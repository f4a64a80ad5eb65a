// The builds of the fit's kernels (curve_kernels.h), one a file, for the
// choice between them (curve_kernel_choice.cpp).
#pragma once

#include "fit/curve_kernels.h"

namespace soil {

/// A double at a time, for every processor.
const CurveKernels& ScalarKernels();

#ifdef SOIL_AVX2_KERNELS
/// Four at a time, for processors with AVX2.
const CurveKernels& Avx2Kernels();
#endif

} // namespace soil
