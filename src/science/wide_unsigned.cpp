#include "science/wide_unsigned.h"

#include <algorithm>

namespace soil {

std::optional<WideUnsigned> WideUnsigned::PowerOfTen(int power) {
  if (power < 0) return std::nullopt;
  WideUnsigned value(1);
  for (int i = 0; i < power; ++i)
    if (!value.MultiplyBy(10)) return std::nullopt;
  return value;
}

bool WideUnsigned::MultiplyBy(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : limbs_) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32U;
  }
  return carry == 0;
}

bool WideUnsigned::Add(const WideUnsigned& other) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < kLimbs; ++i) {
    const std::uint64_t sum = std::uint64_t{limbs_[i]} + other.limbs_[i] + carry;
    limbs_[i] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32U;
  }
  return carry == 0;
}

bool WideUnsigned::Subtract(const WideUnsigned& other) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < kLimbs; ++i) {
    std::int64_t difference = std::int64_t{limbs_[i]} - other.limbs_[i] - borrow;
    borrow = difference < 0 ? 1 : 0;
    if (difference < 0) difference += std::int64_t{1} << 32U;
    limbs_[i] = static_cast<std::uint32_t>(difference);
  }
  return borrow == 0;
}

std::uint32_t WideUnsigned::DivideBy(std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (std::size_t i = kLimbs; i-- > 0;) {
    const std::uint64_t part = (remainder << 32U) | limbs_[i];
    limbs_[i] = static_cast<std::uint32_t>(part / divisor);
    remainder = part % divisor;
  }
  return static_cast<std::uint32_t>(remainder);
}

std::string WideUnsigned::Digits() const {
  if (IsZero()) return "0";
  // Divided by 10^9 at a time, the remainders nine digits each.
  WideUnsigned rest = *this;
  std::string digits;
  constexpr std::uint32_t kBillion = 1'000'000'000;
  while (!rest.IsZero()) {
    std::uint32_t remainder = rest.DivideBy(kBillion);
    for (int d = 0; d < 9; ++d) {
      digits += static_cast<char>('0' + remainder % 10);
      remainder /= 10;
    }
  }
  while (digits.back() == '0')
    digits.pop_back();
  std::reverse(digits.begin(), digits.end());
  return digits;
}

} // namespace soil
