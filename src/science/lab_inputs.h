// Values a lab sheet gives that are worked out into others: a texture part
// by difference, and the organic fraction and carbon content from organic
// matter and organic carbon in percent.
#pragma once

#include <optional>
#include <variant>

#include "science/exact_decimal.h"

namespace soil {

/// The ratio of soil organic matter to organic carbon, 1.724 (the van
/// Bemmelen factor: J. M. van Bemmelen, "Über die Bestimmung des Wassers,
/// des Humus, des Schwefels ...", Landwirtschaftliche Versuchsstationen 37,
/// 279-290, 1890; as Nelson and Sommers, "Total carbon, organic carbon and
/// organic matter", Methods of Soil Analysis Part 3, SSSA, 1996, give it).
inline constexpr ExactDecimal kVanBemmelenFactor{1724, -3};

/// Why ByDifference gives no value.
enum class DifferenceFault {
  kNegative,      ///< the parts add up to more than the whole
  kTooManyDigits, ///< the rest needs more than kMaxExactDigits significant digits
};

/// `whole` less `a` and `b`, exactly, whatever their digits: the part of a
/// texture that the other two leave.
std::variant<ExactDecimal, DifferenceFault>
ByDifference(const ExactDecimal& whole, const ExactDecimal& a, const ExactDecimal& b);

/// `a` · `b`, exactly; nothing when it needs more digits than an
/// ExactDecimal holds.
std::optional<ExactDecimal> ExactProduct(const ExactDecimal& a, const ExactDecimal& b);

/// The organic matter (%) that an organic carbon content (%) stands for:
/// 1.724 × organic carbon.
std::optional<ExactDecimal> OrganicMatterOfCarbon(const ExactDecimal& organic_carbon);

/// A percent as a fraction of 1, exactly.
ExactDecimal FractionOfPercent(const ExactDecimal& percent);

} // namespace soil
