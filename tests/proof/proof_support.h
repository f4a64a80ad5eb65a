// Shared pieces of the proof tests: a deterministic random generator, the
// sample sizes and readable failure messages.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace soil::proof {

/// Fewer samples under the sanitizers, where every step costs many times
/// more; the same families of cases either way.
#ifdef SOIL_SANITIZED
inline constexpr std::uint64_t kSampleDivisor = 4;
#else
inline constexpr std::uint64_t kSampleDivisor = 1;
#endif

inline constexpr std::uint64_t Samples(std::uint64_t full) {
  return std::max<std::uint64_t>(1, full / kSampleDivisor);
}

/// splitmix64: small, fast and the same on every platform.
class Rng {
public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15U);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9U;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebU;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, n), n > 0 (the bias is immaterial here).
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(hi - lo + 1)));
  }
  /// True with probability p.
  bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1p-53 < p; }

private:
  std::uint64_t state_;
};

/// The bits of a float as 0x........ for messages.
inline std::string HexBits(std::uint32_t bits) {
  std::string out = "0x";
  for (int shift = 28; shift >= 0; shift -= 4)
    out += "0123456789abcdef"[(bits >> shift) & 15];
  return out;
}
inline std::string HexBits(float value) {
  return HexBits(std::bit_cast<std::uint32_t>(value));
}

/// At most 200 characters of a long text, for messages.
inline std::string Shortened(std::string_view text) {
  if (text.size() <= 200) return std::string(text);
  return std::string(text.substr(0, 120)) + "...(" + std::to_string(text.size()) +
         " characters)..." + std::string(text.substr(text.size() - 60));
}

} // namespace soil::proof
