// The whole-block match 32 bytes at a time (this source alone is built for
// AVX2).
#include <immintrin.h>

#include "soilfile/block_match.h"

namespace soil {

bool BlockMatchesAvx2(const BlockPieces& pieces, const char* block) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  __m256i wrong = _mm256_setzero_si256();
  for (std::size_t i = 0; i < pieces.count; ++i) {
    const std::size_t at = i * kBlockPiece;
    const auto load = [at](const unsigned char* from) {
      return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + at));
    };
    const __m256i bytes =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + pieces.offsets[i]));
    const __m256i line_ends =
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, cr), _mm256_cmpeq_epi8(bytes, lf));
    wrong = _mm256_or_si256(
        wrong, _mm256_or_si256(_mm256_and_si256(_mm256_xor_si256(bytes, load(pieces.bytes)),
                                                load(pieces.fixed)),
                               _mm256_and_si256(line_ends, load(pieces.field))));
  }
  return _mm256_testz_si256(wrong, wrong) != 0;
}

} // namespace soil
