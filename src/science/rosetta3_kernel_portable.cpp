// The Rosetta 3 kernel in plain C++, for every processor.
#include "science/portable_lanes.h"
#include "science/rosetta3_kernel.h"

namespace soil {

void Rosetta3KernelPortable(const Rosetta3KernelInput& in, Rosetta3KernelOutput& out) {
  rosetta3_kernel::Run<PortableLanes>(in, out);
}

} // namespace soil
