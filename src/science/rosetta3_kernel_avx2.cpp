// The Rosetta 3 kernel in AVX2 (this source alone is built for it).
#include "science/avx2_lanes.h"
#include "science/rosetta3_kernel.h"

namespace soil {

void Rosetta3KernelAvx2(const Rosetta3KernelInput& in, Rosetta3KernelOutput& out) {
  rosetta3_kernel::Run<Avx2Lanes>(in, out);
}

} // namespace soil
