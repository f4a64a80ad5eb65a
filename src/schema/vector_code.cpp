#include "schema/vector_code.h"

namespace soil {

namespace {

bool ProcessorHasAvx2() {
#if defined(SOIL_AVX2_CODE)
  // The processor's own answer (cpuid), which also asks whether the
  // operating system saves the AVX registers; mingw-w64 needs the init.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;
#endif
}

} // namespace

bool Runs(VectorCode code) {
  static const bool avx2 = ProcessorHasAvx2();
  return code == VectorCode::kPortable || (code == VectorCode::kAvx2 && avx2);
}

VectorCode BestVectorCode() {
  return Runs(VectorCode::kAvx2) ? VectorCode::kAvx2 : VectorCode::kPortable;
}

} // namespace soil
