// Which build of the fit's kernels runs: AVX2 where the program holds it
// and the processor (and its operating system) supports it, else a double at a time.
// Chosen on first use by the processor's own report (cpuid), not by the
// loader: a Windows build has no indirect functions.
#include <atomic>

#include "fit/curve_kernel_builds.h"

namespace soil {

namespace {

std::atomic<const CurveKernels*> chosen{nullptr};

} // namespace

bool KernelBuildRuns(KernelBuild build) {
  switch (build) {
  case KernelBuild::kScalar:
    return true;
  case KernelBuild::kAvx2:
#ifdef SOIL_AVX2_KERNELS
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
  }
  return false;
}

const CurveKernels& KernelsOf(KernelBuild build) {
#ifdef SOIL_AVX2_KERNELS
  if (build == KernelBuild::kAvx2) return Avx2Kernels();
#endif
  (void)build;
  return ScalarKernels();
}

const CurveKernels& FitKernels() {
  const CurveKernels* kernels = chosen.load(std::memory_order_acquire);
  if (kernels == nullptr) {
    kernels =
        &KernelsOf(KernelBuildRuns(KernelBuild::kAvx2) ? KernelBuild::kAvx2 : KernelBuild::kScalar);
    chosen.store(kernels, std::memory_order_release);
  }
  return *kernels;
}

void UseKernelBuild(KernelBuild build) {
  chosen.store(&KernelsOf(build), std::memory_order_release);
}

} // namespace soil
