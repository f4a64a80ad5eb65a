#include "science/texture_fractions.h"

#include <algorithm>

#include "schema/utf8_text.h"

namespace soil {

namespace {

// ClassifyTexture takes parts adding up to at most 10^15: fifteen decimals
// of a fraction, thirteen of a percent.
constexpr std::int64_t kMaxTotal = 1'000'000'000'000'000;

TextureError PartError(int part, std::string_view text, std::string_view what) {
  return {part, std::string(kTexturePartNames[static_cast<std::size_t>(part)]) + " " +
                    QuotedValue(text) + " " + std::string(what)};
}

} // namespace

bool SumWithinRule(const ExactDecimal& sum, TextureScale scale) {
  // |sum - whole| <= tolerance, all in units of 10^min(their exponents).
  const TextureSumRule& rule = SumRuleOf(scale);
  int common = std::min({sum.exponent, rule.whole.exponent, rule.tolerance.exponent});
  std::optional<std::int64_t> t = ScaledTo(sum, common, kMaxTotal * 1000);
  std::optional<std::int64_t> w = ScaledTo(rule.whole, common, kMaxTotal * 1000);
  std::optional<std::int64_t> d = ScaledTo(rule.tolerance, common, kMaxTotal * 1000);
  return t && w && d && (*t > *w ? *t - *w : *w - *t) <= *d;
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
  std::array<std::int64_t, 3> scaled{};
  std::int64_t total = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    std::optional<std::int64_t> value = ScaledTo(texture.parts[i], unit, kMaxTotal);
    if (!value || *value > kMaxTotal - total)
      return TextureError{std::nullopt, "sand, silt and clay have more digits than the texture "
                                        "can be classified on exactly"};
    scaled[i] = *value;
    total += *value;
  }
  texture.sum = MakeExactDecimal(total, unit);
  if (total == 0) return TextureError{std::nullopt, "sand, silt and clay are all zero"};

  if (sum == TextureSum::kCheck && !SumWithinRule(texture.sum, scale)) {
    const TextureSumRule& rule = SumRuleOf(scale);
    return TextureError{std::nullopt,
                        "sand, silt and clay add up to " + FormatExactDecimal(texture.sum) +
                            ", not " + FormatExactDecimal(rule.whole) + " within " +
                            FormatExactDecimal(rule.tolerance),
                        true};
  }

  // ClassifyTexture compares the parts as ratios, exactly in integers, so
  // parts in any common unit need no rescaling to 100 first: a triple that
  // adds up to 0.995 is classified as its exact rescaling to 100 %.
  texture.texture = ClassifyTexture(scaled[0], scaled[1], scaled[2]);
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
