// Sand, silt and clay as a user writes them, read exactly and checked
// before they are classified: the parts must make a texture, and add up to
// the whole of the sample within the tolerance a rounded analysis leaves.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "science/exact_decimal.h"
#include "science/texture_class.h"

namespace soil {

/// The scale the parts are written in: fractions of 1 (as the user soil
/// file holds them) or percents.
enum class TextureScale { kFraction, kPercent };

/// Whether the sum is checked against the whole (TextureSumRule), or any
/// positive sum is rescaled to the whole.
enum class TextureSum { kCheck, kNormalize };

/// The one rule for the sum of sand, silt and clay, which check, replies
/// and classify all read: compared exactly on the decimals as written (as
/// the file's fields show them), the sum may differ from the whole by at
/// most the tolerance: 1 within 0.01 for fractions, 100 within 1 for
/// percents. The Rosetta networks take the same 99 to 101 %.
struct TextureSumRule {
  ExactDecimal whole;
  ExactDecimal tolerance;
};
inline constexpr TextureSumRule kFractionSumRule{{1, 0}, {1, -2}};
inline constexpr TextureSumRule kPercentSumRule{{1, 2}, {1, 0}};

/// The rule of `scale`.
constexpr const TextureSumRule& SumRuleOf(TextureScale scale) {
  return scale == TextureScale::kPercent ? kPercentSumRule : kFractionSumRule;
}

/// True when `sum` is the whole of `scale` within its tolerance, exactly.
bool SumWithinRule(const DecimalSum& sum, TextureScale scale);

struct Texture {
  std::array<ExactDecimal, 3> parts; ///< sand, silt, clay as written
  DecimalSum sum;
  TextureClass texture;
};

/// Why the parts make no texture; `part` is 0, 1 or 2 for sand, silt or
/// clay, and empty when the three together are at fault.
struct TextureError {
  std::optional<int> part;
  std::string message;
  bool off_the_whole = false; ///< the parts are sound, their sum is not the whole
};

/// The names of the parts, in order: "sand", "silt", "clay".
inline constexpr std::array<std::string_view, 3> kTexturePartNames = {"sand", "silt", "clay"};

/// Reads sand, silt and clay from their texts (ReadExactDecimal's form),
/// checks them and classifies the texture. Each part must be a number of
/// at most kMaxExactDigits significant digits, not negative; the sum must
/// be positive and, with TextureSum::kCheck, within the tolerance of the
/// whole. The sum and the classification are exact on the decimal values
/// as written, whatever their digits, as long as the three, in units of the
/// last digit any of them has, add up to at most 10^70: 17 significant
/// digits with exponents down to 1e-50 and below (as pandas and Python
/// write floats: 0.1636153292454521, 1.2345678901234567e-30). An error
/// names a part's text as messages show values (QuotedValue: control bytes
/// escaped, long texts cut).
std::variant<Texture, TextureError> ReadTexture(const std::array<std::string_view, 3>& texts,
                                                TextureScale scale, TextureSum sum);

/// ReadTexture that remembers the texts it read last: the same three texts
/// again give the same reading without being read again (a file of
/// repeated blocks reads its texture once).
class LastTextureReading {
public:
  LastTextureReading(TextureScale scale, TextureSum sum) : scale_(scale), sum_(sum) {}
  const std::variant<Texture, TextureError>& Read(const std::array<std::string_view, 3>& texts);

private:
  TextureScale scale_;
  TextureSum sum_;
  std::array<std::string, 3> texts_;
  std::optional<std::variant<Texture, TextureError>> reading_;
};

} // namespace soil
