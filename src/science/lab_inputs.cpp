#include "science/lab_inputs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "science/texture_class.h"

namespace soil {

namespace {

constexpr std::int64_t kLimit = 999'999'999'999'999'999; // kMaxExactDigits nines

// The factors that have a name of their own.
constexpr std::array<OrganicMatterFactor, 2> kNamedFactors = {{
    kVanBemmelen,
    {ExactDecimal{2, 0}, "Pribyl 2010"},
}};

// a < b, exactly.
bool Below(const ExactDecimal& a, const ExactDecimal& b) {
  return std::holds_alternative<ExactDecimal>(ByDifference(b, a, {})) && !(a == b);
}

// The nearest double, or as near as one rounding of the quotient comes:
// powers of ten to 10^22 are exact doubles.
double ToDouble(const ExactDecimal& value) {
  const auto coefficient = static_cast<double>(value.coefficient);
  if (value.exponent >= 0) return coefficient * std::pow(10.0, value.exponent);
  return coefficient / std::pow(10.0, -value.exponent);
}

} // namespace

std::optional<OrganicMatterFactor> OrganicMatterFactorOf(std::string_view text) {
  std::optional<ExactDecimal> value = ParseExactDecimal(text);
  if (!value || Below(*value, kLeastOrganicMatterFactor) || Below(kMostOrganicMatterFactor, *value))
    return std::nullopt;
  for (const OrganicMatterFactor& named : kNamedFactors)
    if (named.value == *value) return named;
  return OrganicMatterFactor{*value, "factor given"};
}

std::variant<ExactDecimal, DifferenceFault>
ByDifference(const ExactDecimal& whole, const ExactDecimal& a, const ExactDecimal& b) {
  int unit = 0;
  for (const ExactDecimal* value : {&whole, &a, &b})
    if (value->coefficient != 0) unit = std::min(unit, value->exponent);
  // What adds to the rest (the whole, and a part below 0) and what takes
  // from it, each in units of 10^unit.
  WideUnsigned adds;
  WideUnsigned takes;
  const auto add = [unit](WideUnsigned& to, ExactDecimal value) {
    value.coefficient = std::llabs(value.coefficient);
    std::optional<WideUnsigned> scaled = WideScaledTo(value, unit, WideTextureLimit());
    return scaled && to.Add(*scaled);
  };
  bool held = add(whole.coefficient < 0 ? takes : adds, whole);
  for (const ExactDecimal* part : {&a, &b})
    held = held && add(part->coefficient < 0 ? adds : takes, *part);
  if (!held) return DifferenceFault::kTooManyDigits;
  if (takes > adds) return DifferenceFault::kNegative;
  WideUnsigned rest = adds;
  [[maybe_unused]] const bool not_negative = rest.Subtract(takes);
  const DecimalSum folded = MakeDecimalSum(rest, unit);
  const std::optional<std::uint64_t> narrow = folded.units.Narrow();
  if (!narrow || *narrow > static_cast<std::uint64_t>(kLimit))
    return DifferenceFault::kTooManyDigits;
  return MakeExactDecimal(static_cast<std::int64_t>(*narrow), folded.exponent);
}

std::optional<ExactDecimal> ExactProduct(const ExactDecimal& a, const ExactDecimal& b) {
  if (a.coefficient == 0 || b.coefficient == 0) return ExactDecimal{};
  if (std::llabs(a.coefficient) > kLimit / std::llabs(b.coefficient)) return std::nullopt;
  return MakeExactDecimal(a.coefficient * b.coefficient, a.exponent + b.exponent);
}

std::optional<ExactDecimal> OrganicMatterOfCarbon(const ExactDecimal& organic_carbon,
                                                  const ExactDecimal& factor) {
  return ExactProduct(organic_carbon, factor);
}

double OrganicCarbonOfMatter(const ExactDecimal& organic_matter, const ExactDecimal& factor) {
  return ToDouble(organic_matter) / ToDouble(factor);
}

ExactDecimal FractionOfPercent(const ExactDecimal& percent) {
  return MakeExactDecimal(percent.coefficient, percent.exponent - 2);
}

} // namespace soil
