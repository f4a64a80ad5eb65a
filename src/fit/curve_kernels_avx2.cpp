// The fit's kernels four doubles at a time, built with AVX2 (and without
// fused multiply-adds) for processors that have it. Each entry inlines
// all it calls, so that no function built here for AVX2 is shared with the
// rest of the program, which runs on any x86-64 processor (the linker
// keeps one copy of an inline function, and it might keep this one).
#include <immintrin.h>

#include "fit/curve_kernel_builds.h"
#include "fit/curve_kernels_body.h"

namespace soil {

namespace {

struct Avx2Lanes {
  using V = __m256d;
  using M = __m256d;
  static constexpr std::size_t kSize = 4;

  static V Set(double x) { return _mm256_set1_pd(x); }
  static V Load(const double* from) { return _mm256_loadu_pd(from); }
  static void Store(double* to, V v) { _mm256_storeu_pd(to, v); }
  static double First(V v) { return _mm256_cvtsd_f64(v); }
  static V Add(V a, V b) { return _mm256_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm256_div_pd(a, b); }
  // a < b ? a : b and a > b ? a : b, lane by lane.
  static V Min(V a, V b) { return _mm256_min_pd(a, b); }
  static V Max(V a, V b) { return _mm256_max_pd(a, b); }
  static M Less(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static M LessOrEqual(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
  static M Equal(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  static M And(M a, M b) { return _mm256_and_pd(a, b); }
  static V Select(M mask, V a, V b) { return _mm256_blendv_pd(b, a, mask); }
  static V ScaleByPowerOf2(V x, V shifted) {
    __m256i k = _mm256_sub_epi64(_mm256_castpd_si256(shifted), _mm256_set1_epi64x(kShiftBits));
    return _mm256_castsi256_pd(_mm256_add_epi64(_mm256_castpd_si256(x), _mm256_slli_epi64(k, 52)));
  }
  static void SplitExponent(V x, V& mantissa, V& exponent) {
    __m256i bits = _mm256_castpd_si256(x);
    mantissa = _mm256_castsi256_pd(_mm256_or_si256(
        _mm256_and_si256(bits, _mm256_set1_epi64x(kMantissaBits)), _mm256_set1_epi64x(kOneBits)));
    exponent = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(bits, 52),
                                                                 _mm256_set1_epi64x(kTwoTo52Bits))),
                             _mm256_set1_pd(kUnbias));
  }

  static constexpr long long kShiftBits = 0x4338000000000000;
  static constexpr long long kMantissaBits = 0x000fffffffffffff;
  static constexpr long long kOneBits = 0x3ff0000000000000;
  static constexpr long long kTwoTo52Bits = 0x4330000000000000;
  // 2^52 + 1023: the exponent's bits as an integer's, less its bias.
  static constexpr double kUnbias = 4503599627371519.0;
};

[[gnu::flatten]] void ColumnSaturations(const GridColumn& column, double* se, double* drained) {
  kernel_body::ColumnSaturations<Avx2Lanes>(column, se, drained);
}

[[gnu::flatten]] void ColumnLog10Kr(const GridColumn& column, double* log10_kr) {
  kernel_body::ColumnLog10Kr<Avx2Lanes>(column, log10_kr);
}

[[gnu::flatten]] void ContentFits(const ContentFitInput& in, const ContentFitOutput& out) {
  kernel_body::ContentFits<Avx2Lanes>(in, out);
}

[[gnu::flatten]] void WaterContentRows(const WaterContentRowsInput& in,
                                       const WaterContentRowsOutput& out) {
  kernel_body::WaterContentRows<Avx2Lanes>(in, out);
}

} // namespace

const CurveKernels& Avx2Kernels() {
  static constexpr CurveKernels kKernels{&ColumnSaturations, &ColumnLog10Kr, &ContentFits,
                                         &WaterContentRows};
  return kKernels;
}

} // namespace soil
