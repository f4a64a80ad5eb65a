// A whole number of up to 256 bits without a sign: decimals of many digits
// scaled to one unit (a texture of parts written with 17 digits and
// exponents such as 1e-30) are added and compared in it exactly, as the
// 64 bits of std::int64_t cannot hold them.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace soil {

class WideUnsigned {
public:
  constexpr WideUnsigned() = default;
  constexpr explicit WideUnsigned(std::uint64_t value)
      : limbs_{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32U)} {}

  /// 10^power; nothing beyond 256 bits.
  static std::optional<WideUnsigned> PowerOfTen(int power);

  /// this · factor; false, the value left undefined, beyond 256 bits.
  [[nodiscard]] bool MultiplyBy(std::uint32_t factor);
  /// this + other; false, the value left undefined, beyond 256 bits.
  [[nodiscard]] bool Add(const WideUnsigned& other);
  /// this - other; false, the value left undefined, below 0.
  [[nodiscard]] bool Subtract(const WideUnsigned& other);
  /// this / divisor (above 0), rounded down; the remainder.
  std::uint32_t DivideBy(std::uint32_t divisor);

  /// The value when it fits 64 bits.
  constexpr std::optional<std::uint64_t> Narrow() const {
    for (std::size_t i = 2; i < kLimbs; ++i)
      if (limbs_[i] != 0) return std::nullopt;
    return (std::uint64_t{limbs_[1]} << 32U) | limbs_[0];
  }

  constexpr bool IsZero() const {
    for (std::uint32_t limb : limbs_)
      if (limb != 0) return false;
    return true;
  }

  /// The value in decimal digits: "0", "1234".
  std::string Digits() const;

  friend std::strong_ordering operator<=>(const WideUnsigned& a, const WideUnsigned& b) {
    for (std::size_t i = kLimbs; i-- > 0;)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    return std::strong_ordering::equal;
  }
  friend bool operator==(const WideUnsigned& a, const WideUnsigned& b) = default;

private:
  static constexpr std::size_t kLimbs = 8;
  std::array<std::uint32_t, kLimbs> limbs_{}; ///< least significant first
};

} // namespace soil
