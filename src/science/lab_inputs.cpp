#include "science/lab_inputs.h"

#include <algorithm>
#include <cstdlib>

namespace soil {

namespace {

constexpr std::int64_t kLimit = 999'999'999'999'999'999; // kMaxExactDigits nines

} // namespace

std::optional<ExactDecimal> ByDifference(const ExactDecimal& whole, const ExactDecimal& a,
                                         const ExactDecimal& b) {
  int unit = 0;
  for (const ExactDecimal* value : {&whole, &a, &b})
    if (value->coefficient != 0) unit = std::min(unit, value->exponent);
  std::optional<std::int64_t> w = ScaledTo(whole, unit, kLimit / 4);
  std::optional<std::int64_t> x = ScaledTo(a, unit, kLimit / 4);
  std::optional<std::int64_t> y = ScaledTo(b, unit, kLimit / 4);
  if (!w || !x || !y) return std::nullopt;
  std::int64_t rest = *w - *x - *y;
  if (rest < 0) return std::nullopt;
  return MakeExactDecimal(rest, unit);
}

std::optional<ExactDecimal> ExactProduct(const ExactDecimal& a, const ExactDecimal& b) {
  if (a.coefficient == 0 || b.coefficient == 0) return ExactDecimal{};
  if (std::llabs(a.coefficient) > kLimit / std::llabs(b.coefficient)) return std::nullopt;
  return MakeExactDecimal(a.coefficient * b.coefficient, a.exponent + b.exponent);
}

std::optional<ExactDecimal> OrganicMatterOfCarbon(const ExactDecimal& organic_carbon) {
  return ExactProduct(organic_carbon, kVanBemmelenFactor);
}

ExactDecimal FractionOfPercent(const ExactDecimal& percent) {
  return MakeExactDecimal(percent.coefficient, percent.exponent - 2);
}

} // namespace soil
