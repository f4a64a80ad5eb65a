// Which vector instructions the code written twice runs: the portable
// version on every x86-64 processor (and any other), or the AVX2 one where
// the processor has AVX2. Both versions do the same operations in the same
// order on every value, so they give the same results to the bit; only
// their speed differs. The choice is made here, at run time, once: the
// program needs nothing of the processor beyond what it was built for.
#pragma once

namespace soil {

enum class VectorCode {
  kPortable, ///< plain C++: 4 lanes of doubles as arrays, 8 bytes at a time
  kAvx2,     ///< AVX2: 4 lanes of doubles in one register, 32 bytes at a time
};

/// True when this build holds `code` and this processor runs it.
bool Runs(VectorCode code);

/// The fastest code this build holds and this processor runs.
VectorCode BestVectorCode();

} // namespace soil
