// Four doubles in one AVX2 register: the twin of portable_lanes.h, with the
// same operations (no fused multiply-add, which the portable code would
// not match). Included only by the sources built for AVX2 (*_avx2.cpp),
// which the program calls only where the processor has it
// (schema/vector_code.h).
#pragma once

#include <immintrin.h>

#include <cstddef>

namespace soil {

struct Avx2Lanes {
  static constexpr std::size_t kCount = 4;
  __m256d lane;

  static Avx2Lanes Broadcast(double value) { return {_mm256_set1_pd(value)}; }
  static Avx2Lanes Load(const double* from) { return {_mm256_loadu_pd(from)}; }
  void Store(double* to) const { _mm256_storeu_pd(to, lane); }

  friend Avx2Lanes operator+(Avx2Lanes a, Avx2Lanes b) { return {_mm256_add_pd(a.lane, b.lane)}; }
  friend Avx2Lanes operator-(Avx2Lanes a, Avx2Lanes b) { return {_mm256_sub_pd(a.lane, b.lane)}; }
  friend Avx2Lanes operator*(Avx2Lanes a, Avx2Lanes b) { return {_mm256_mul_pd(a.lane, b.lane)}; }
  friend Avx2Lanes operator/(Avx2Lanes a, Avx2Lanes b) { return {_mm256_div_pd(a.lane, b.lane)}; }
  friend Avx2Lanes Min(Avx2Lanes a, Avx2Lanes b) { return {_mm256_min_pd(a.lane, b.lane)}; }
  friend Avx2Lanes Max(Avx2Lanes a, Avx2Lanes b) { return {_mm256_max_pd(a.lane, b.lane)}; }
  /// The first lane.
  double First() const { return _mm256_cvtsd_f64(lane); }

  /// Each lane's comparison, all bits set where it holds; false where
  /// either is a NaN.
  struct Mask {
    __m256d bits;
    friend Mask operator&(Mask a, Mask b) { return {_mm256_and_pd(a.bits, b.bits)}; }
  };
  friend Mask operator<(Avx2Lanes a, Avx2Lanes b) {
    return {_mm256_cmp_pd(a.lane, b.lane, _CMP_LT_OQ)};
  }
  friend Mask operator<=(Avx2Lanes a, Avx2Lanes b) {
    return {_mm256_cmp_pd(a.lane, b.lane, _CMP_LE_OQ)};
  }
  friend Mask operator==(Avx2Lanes a, Avx2Lanes b) {
    return {_mm256_cmp_pd(a.lane, b.lane, _CMP_EQ_OQ)};
  }
  /// `if_true` where the mask holds, else `if_false`.
  friend Avx2Lanes Select(Mask mask, Avx2Lanes if_true, Avx2Lanes if_false) {
    return {_mm256_blendv_pd(if_false.lane, if_true.lane, mask.bits)};
  }

  friend Avx2Lanes PowerOfTwo(Avx2Lanes shifted) {
    const __m256i bits = _mm256_castpd_si256(shifted.lane);
    return {_mm256_castsi256_pd(
        _mm256_slli_epi64(_mm256_add_epi64(bits, _mm256_set1_epi64x(1023)), 52))};
  }
  /// x > 0 and normal as m·2^e: m in [1, 2) in `mantissa`, e in `exponent`.
  friend void SplitExponent(Avx2Lanes x, Avx2Lanes& mantissa, Avx2Lanes& exponent) {
    const __m256i bits = _mm256_castpd_si256(x.lane);
    mantissa = {_mm256_castsi256_pd(
        _mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi64x(0x000fffffffffffff)),
                        _mm256_set1_epi64x(0x3ff0000000000000)))};
    // The exponent's bits below those of 2^52, less 2^52 and the bias.
    exponent = {
        _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(bits, 52),
                                                          _mm256_set1_epi64x(0x4330000000000000))),
                      _mm256_set1_pd(0x1.00000000003ffp52))};
  }
};

} // namespace soil
