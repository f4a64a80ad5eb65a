#include "science/texture_fractions.h"

#include <algorithm>

#include "schema/utf8_text.h"

namespace soil {

namespace {

// The 64-bit ClassifyTexture takes parts adding up to at most 10^15
// (fifteen decimals of a fraction), the wide one up to WideTextureLimit().
constexpr std::uint64_t kMaxNarrowTotal = 1'000'000'000'000'000;

TextureError PartError(int part, std::string_view text, std::string_view what) {
  return {part, std::string(kTexturePartNames[static_cast<std::size_t>(part)]) + " " +
                    QuotedValue(text) + " " + std::string(what)};
}

} // namespace

bool SumWithinRule(const DecimalSum& sum, TextureScale scale) {
  // |sum - whole| <= tolerance, all in units of 10^min(their exponents):
  // sum <= whole + tolerance and whole <= sum + tolerance.
  const TextureSumRule& rule = SumRuleOf(scale);
  const int common = std::min({sum.exponent, rule.whole.exponent, rule.tolerance.exponent});
  WideUnsigned t = sum.units;
  for (int e = sum.exponent; e > common; --e)
    if (!t.MultiplyBy(10)) return false; // far beyond any whole
  const WideUnsigned& limit = WideTextureLimit();
  std::optional<WideUnsigned> w = WideScaledTo(rule.whole, common, limit);
  std::optional<WideUnsigned> d = WideScaledTo(rule.tolerance, common, limit);
  if (!w || !d) return false;
  WideUnsigned high = *w;
  WideUnsigned t_up = t;
  if (!high.Add(*d) || !t_up.Add(*d)) return false;
  return t <= high && *w <= t_up;
}

std::variant<Texture, TextureError> ReadTexture(const std::array<std::string_view, 3>& texts,
                                                TextureScale scale, TextureSum sum) {
  Texture texture{};
  for (int i = 0; i < 3; ++i) {
    std::string_view text = texts[static_cast<std::size_t>(i)];
    auto read = ReadExactDecimal(text);
    if (const auto* fault = std::get_if<DecimalFault>(&read))
      return PartError(i, text, DecimalFaultText(*fault));
    const ExactDecimal& part = std::get<ExactDecimal>(read);
    if (part.coefficient < 0) return PartError(i, text, "is negative");
    texture.parts[static_cast<std::size_t>(i)] = part;
  }

  // All three in units of the smallest power of ten any of them needs.
  int unit = 0;
  for (const ExactDecimal& part : texture.parts)
    if (part.coefficient != 0) unit = std::min(unit, part.exponent);
  const WideUnsigned& limit = WideTextureLimit();
  std::array<WideUnsigned, 3> scaled{};
  WideUnsigned total;
  for (std::size_t i = 0; i < 3; ++i) {
    std::optional<WideUnsigned> value = WideScaledTo(texture.parts[i], unit, limit);
    if (!value || !total.Add(*value) || total > limit)
      return TextureError{std::nullopt, "sand, silt and clay have more digits than the texture "
                                        "can be classified on exactly"};
    scaled[i] = *value;
  }
  texture.sum = MakeDecimalSum(total, unit);
  if (total.IsZero()) return TextureError{std::nullopt, "sand, silt and clay are all zero"};

  if (sum == TextureSum::kCheck && !SumWithinRule(texture.sum, scale)) {
    const TextureSumRule& rule = SumRuleOf(scale);
    return TextureError{std::nullopt,
                        "sand, silt and clay add up to " + FormatDecimalSum(texture.sum) +
                            ", not " + FormatExactDecimal(rule.whole) + " within " +
                            FormatExactDecimal(rule.tolerance),
                        true};
  }

  // ClassifyTexture compares the parts as ratios, exactly in integers, so
  // parts in any common unit need no rescaling to 100 first: a triple that
  // adds up to 0.995 is classified as its exact rescaling to 100 %. The
  // 64-bit integers where they hold the parts, as most texts need.
  const std::optional<std::uint64_t> narrow_total = total.Narrow();
  if (narrow_total && *narrow_total <= kMaxNarrowTotal) {
    std::array<std::int64_t, 3> narrow{};
    for (std::size_t i = 0; i < 3; ++i)
      narrow[i] = static_cast<std::int64_t>(scaled[i].Narrow().value_or(0));
    texture.texture = ClassifyTexture(narrow[0], narrow[1], narrow[2]);
  } else {
    texture.texture = ClassifyTexture(scaled[0], scaled[1], scaled[2]);
  }
  return texture;
}

const std::variant<Texture, TextureError>&
LastTextureReading::Read(const std::array<std::string_view, 3>& texts) {
  if (!reading_ || texts_[0] != texts[0] || texts_[1] != texts[1] || texts_[2] != texts[2]) {
    reading_ = ReadTexture(texts, scale_, sum_);
    for (std::size_t i = 0; i < texts.size(); ++i)
      texts_[i].assign(texts[i]);
  }
  return *reading_;
}

} // namespace soil
