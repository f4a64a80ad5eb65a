// Values a lab sheet gives that are worked out into others: a texture part
// by difference, and the organic fraction and carbon content from organic
// matter and organic carbon in percent, each from the other by a factor.
#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "science/exact_decimal.h"

namespace soil {

/// The ratio of soil organic matter to organic carbon, 1.724 (the van
/// Bemmelen factor: J. M. van Bemmelen, "Über die Bestimmung des Wassers,
/// des Humus, des Schwefels ...", Landwirtschaftliche Versuchsstationen 37,
/// 279-290, 1890; as Nelson and Sommers, "Total carbon, organic carbon and
/// organic matter", Methods of Soil Analysis Part 3, SSSA, 1996, give it).
inline constexpr ExactDecimal kVanBemmelenFactor{1724, -3};

/// A ratio of organic matter to organic carbon, and the name a comment
/// gives it after its value: "1.724 x organic carbon (van Bemmelen)".
struct OrganicMatterFactor {
  ExactDecimal value;
  std::string_view source;
};

/// The factor taken when none is given.
inline constexpr OrganicMatterFactor kVanBemmelen{kVanBemmelenFactor, "van Bemmelen"};

/// The factors Pribyl, D. W. (2010), A critical review of the conventional
/// SOC to SOM conversion factor, Geoderma 156, 75-83, finds organic matter's
/// composition allows: 1.4 to 2.5; 2 (organic matter half carbon) is, he
/// finds, nearer the truth than 1.724 in almost all soils.
inline constexpr ExactDecimal kLeastOrganicMatterFactor{14, -1};
inline constexpr ExactDecimal kMostOrganicMatterFactor{25, -1};

/// The factor a command line gives (`text`, a decimal), named "van
/// Bemmelen" for 1.724, "Pribyl 2010" for 2 and "factor given" otherwise;
/// nothing for a text that is no number, or a factor outside 1.4 to 2.5.
std::optional<OrganicMatterFactor> OrganicMatterFactorOf(std::string_view text);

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
/// the factor (1.724) × organic carbon.
std::optional<ExactDecimal> OrganicMatterOfCarbon(const ExactDecimal& organic_carbon,
                                                  const ExactDecimal& factor = kVanBemmelenFactor);

/// The organic carbon (%) that an organic matter content (%) stands for:
/// organic matter / the factor, not exact.
double OrganicCarbonOfMatter(const ExactDecimal& organic_matter, const ExactDecimal& factor);

/// A percent as a fraction of 1, exactly.
ExactDecimal FractionOfPercent(const ExactDecimal& percent);

} // namespace soil
