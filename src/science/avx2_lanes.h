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
  friend Avx2Lanes PowerOfTwo(Avx2Lanes shifted) {
    const __m256i bits = _mm256_castpd_si256(shifted.lane);
    return {_mm256_castsi256_pd(
        _mm256_slli_epi64(_mm256_add_epi64(bits, _mm256_set1_epi64x(1023)), 52))};
  }
};

} // namespace soil
