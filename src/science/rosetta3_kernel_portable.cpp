// The Rosetta 3 kernel in plain C++, for every processor, and the powers of
// ten of the file's units.
#include "science/portable_lanes.h"
#include "science/rosetta3_kernel.h"

namespace soil {

void Rosetta3KernelPortable(const Rosetta3KernelInput& in, Rosetta3KernelOutput& out) {
  rosetta3_kernel::Run<PortableLanes>(in, out);
}

void Rosetta3PowersOfTen(double* x, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    x[i] = Exp(PortableLanes::Broadcast(x[i] * kRosetta3Ln10)).lane[0];
}

} // namespace soil
