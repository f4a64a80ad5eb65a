// The texture triangle read from text: every point in exactly one class,
// the classes' corners and edges, the sum check and its tolerance.
#include "science/texture_fractions.h"

#include <gtest/gtest.h>

#include "schema/utf8_text.h"

namespace soil {
namespace {

using enum TextureClass;

// The USDA rules as the Soil Survey Manual states them, on per mille
// parts adding up to 1000 (so 1.5·clay < 15 % becomes 2·silt + 3·clay <
// 300), written out independently of the table the program classifies by.
TextureClass Reference(int sand, int silt, int clay) {
  if (2 * silt + 3 * clay < 300) return kSand;
  if (silt + 2 * clay < 300) return kLoamySand;
  if ((clay >= 70 && clay < 200 && sand > 520) || (clay < 70 && silt < 500)) return kSandyLoam;
  if (clay >= 70 && clay < 270 && silt >= 280 && silt < 500 && sand <= 520) return kLoam;
  if ((silt >= 500 && clay >= 120 && clay < 270) || (silt >= 500 && silt < 800 && clay < 120))
    return kSiltLoam;
  if (silt >= 800 && clay < 120) return kSilt;
  if (clay >= 200 && clay < 350 && silt < 280 && sand > 450) return kSandyClayLoam;
  if (clay >= 270 && clay < 400 && sand > 200 && sand <= 450) return kClayLoam;
  if (clay >= 270 && clay < 400 && sand <= 200) return kSiltyClayLoam;
  if (clay >= 350 && sand > 450) return kSandyClay;
  if (clay >= 400 && silt >= 400) return kSiltyClay;
  return kClay;
}

std::string PerMille(int part) {
  std::string text = std::to_string(part);
  text.insert(0, 4 - text.size(), '0');
  return text.substr(0, 1) + "." + text.substr(1);
}

// Every triple of 0.1 % steps: exactly one region of one class holds it,
// and that is the class of the rules, by the integers and by the text.
TEST(ReadTexture, EveryPointOfAFineGridInExactlyOneClass) {
  int points = 0;
  for (int sand = 0; sand <= 1000; ++sand) {
    for (int silt = 0; sand + silt <= 1000; ++silt) {
      const int clay = 1000 - sand - silt;
      const TextureClass expected = Reference(sand, silt, clay);
      int holding = 0;
      for (const TextureClassRow& row : TextureClasses()) {
        for (TextureRegion region : row.union_of) {
          if (!RegionHolds(region, sand, silt, clay)) continue;
          ++holding;
          EXPECT_EQ(row.texture, expected) << sand << " " << silt << " " << clay;
        }
      }
      ASSERT_EQ(holding, 1) << sand << " " << silt << " " << clay;
      auto read = ReadTexture({PerMille(sand), PerMille(silt), PerMille(clay)},
                              TextureScale::kFraction, TextureSum::kCheck);
      ASSERT_TRUE(std::holds_alternative<Texture>(read)) << sand << " " << silt << " " << clay;
      ASSERT_EQ(std::get<Texture>(read).texture, expected) << sand << " " << silt << " " << clay;
      ++points;
    }
  }
  EXPECT_EQ(points, 1001 * 1002 / 2);
}

// The corners of the classes and points on their edges, on both sides.
TEST(ReadTexture, CornersAndEdges) {
  struct Case {
    std::array<std::string_view, 3> percents;
    TextureClass texture;
  };
  const Case cases[] = {
      {{"100", "0", "0"}, kSand},           {{"86", "14", "0"}, kSand},
      {{"85", "15", "0"}, kLoamySand},      {{"90", "0", "10"}, kLoamySand},
      {{"70", "30", "0"}, kSandyLoam},      {{"85", "0", "15"}, kSandyLoam},
      {{"51", "49", "0"}, kSandyLoam},      {{"53", "32", "15"}, kSandyLoam},
      {{"50", "50", "0"}, kSiltLoam},       {{"43", "50", "7"}, kSiltLoam},
      {{"52", "41", "7"}, kLoam},           {{"52", "28", "20"}, kLoam},
      {{"53", "27", "20"}, kSandyClayLoam}, {{"80", "0", "20"}, kSandyClayLoam},
      {{"20", "80", "0"}, kSilt},           {{"0", "100", "0"}, kSilt},
      {{"8", "80", "12"}, kSiltLoam},       {{"0", "74", "26"}, kSiltLoam},
      {{"23", "50", "27"}, kClayLoam},      {{"45", "20", "35"}, kClayLoam},
      {{"21", "44", "35"}, kClayLoam},      {{"20", "45", "35"}, kSiltyClayLoam},
      {{"20", "53", "27"}, kSiltyClayLoam}, {{"0", "73", "27"}, kSiltyClayLoam},
      {{"46", "19", "35"}, kSandyClay},     {{"46", "14", "40"}, kSandyClay},
      {{"65", "0", "35"}, kSandyClay},      {{"45", "15", "40"}, kClay},
      {{"21", "39", "40"}, kClay},          {{"0", "0", "100"}, kClay},
      {{"20", "40", "40"}, kSiltyClay},     {{"0", "60", "40"}, kSiltyClay},
  };
  for (const Case& c : cases) {
    auto read = ReadTexture(c.percents, TextureScale::kPercent, TextureSum::kCheck);
    ASSERT_TRUE(std::holds_alternative<Texture>(read)) << c.percents[0];
    EXPECT_EQ(TextureClassOf(std::get<Texture>(read).texture).name, TextureClassOf(c.texture).name)
        << c.percents[0] << " " << c.percents[1] << " " << c.percents[2];
  }
}

// 0.53 · 100 is not 53 in binary floating point; read exactly, the point
// lies inside silty clay loam, one percent of silt from silty clay.
TEST(ReadTexture, DecimalsAreExact) {
  auto read = ReadTexture({"0.20", "0.53", "0.27"}, TextureScale::kFraction, TextureSum::kCheck);
  ASSERT_TRUE(std::holds_alternative<Texture>(read));
  EXPECT_EQ(std::get<Texture>(read).texture, kSiltyClayLoam);
  EXPECT_EQ(TextureClassOf(kSiltyClayLoam).code, 108);
  // On the boundary by the decimals, whatever their number: clay 0.4 is
  // silty clay, clay 0.3999999999999 silty clay loam.
  struct Case {
    std::array<std::string_view, 3> fractions;
    TextureClass texture;
  };
  const Case cases[] = {
      {{"0.1", "0.5", "0.4"}, kSiltyClay},
      {{"0.1", "0.5000000000001", "0.3999999999999"}, kSiltyClayLoam},
      {{"0.45", "0.15", "0.40"}, kClay},
      {{"0.450000000000001", "0.149999999999999", "0.40"}, kSandyClay},
      {{"0.85", "0.15", "0"}, kLoamySand},
      {{"0.8500000000001", "0.1499999999999", "0"}, kSand},
      {{"5e-1", "2.5e-1", "25e-2"}, kSandyClayLoam},
  };
  for (const Case& c : cases) {
    auto texture = ReadTexture(c.fractions, TextureScale::kFraction, TextureSum::kCheck);
    ASSERT_TRUE(std::holds_alternative<Texture>(texture)) << c.fractions[1];
    EXPECT_EQ(std::get<Texture>(texture).texture, c.texture) << c.fractions[1];
  }
}

TEST(ReadTexture, SumWithinTheToleranceOrRescaled) {
  struct Case {
    std::array<std::string_view, 3> parts;
    TextureScale scale;
    TextureSum sum;
    bool accepted;
  };
  using enum TextureScale;
  using enum TextureSum;
  const Case cases[] = {
      {{"0.5", "0.3", "0.21"}, kFraction, kCheck, true},    // 1.01
      {{"0.5", "0.3", "0.19"}, kFraction, kCheck, true},    // 0.99
      {{"0.5", "0.3", "0.2101"}, kFraction, kCheck, false}, // 1.0101
      {{"0.5", "0.3", "0.1899"}, kFraction, kCheck, false}, // 0.9899
      {{"50", "30", "21"}, kPercent, kCheck, true},
      {{"50", "30", "18.999"}, kPercent, kCheck, false},
      {{"50", "30", "20"}, kFraction, kCheck, false}, // percents taken for fractions
      {{"5", "3", "2"}, kFraction, kNormalize, true},
      {{"0.005", "0.003", "0.002"}, kPercent, kNormalize, true},
      {{"0", "0", "0"}, kFraction, kNormalize, false},
  };
  for (const Case& c : cases) {
    auto read = ReadTexture(c.parts, c.scale, c.sum);
    EXPECT_EQ(std::holds_alternative<Texture>(read), c.accepted)
        << c.parts[0] << " " << c.parts[1] << " " << c.parts[2];
  }
  // A rescaled triple is classified as its exact rescaling.
  auto rescaled = ReadTexture({"2", "5.3", "2.7"}, TextureScale::kFraction, TextureSum::kNormalize);
  ASSERT_TRUE(std::holds_alternative<Texture>(rescaled));
  EXPECT_EQ(std::get<Texture>(rescaled).texture, kSiltyClayLoam);
}

// As pandas and Python write floats: up to 17 significant digits, and
// exponents far below what 64-bit integers span in one unit. The sum and
// the class stay exact: nothing is rounded before it is compared.
TEST(ReadTexture, SeventeenDigitsAndSmallExponents) {
  struct Case {
    std::array<std::string_view, 3> fractions;
    std::optional<TextureClass> texture; ///< none: off the whole
    std::string_view sum;
  };
  const Case cases[] = {
      {{"0.1636153292454521", "0.6142106943791867", "0.2221739763753613"},
       kSiltLoam,
       "1.0000000000000001"},
      // Silt a hair below 50 % once rescaled: sandy loam, not silt loam.
      {{"0.5", "0.5", "1.5e-30"}, kSandyLoam, "1.0000000000000000000000000000015"},
      {{"0.4999999999999999", "1.2345678901234567e-30", "0.5"},
       kSandyClay,
       "0.9999999999999999000000000000012345678901234567"},
      // On a boundary by the last of 17 digits: clay 0.4 is silty clay,
      // 0.39999999999999997 (the double nearest 0.4) silty clay loam.
      {{"0.1", "0.5", "0.4"}, kSiltyClay, "1"},
      {{"0.1", "0.50000000000000003", "0.39999999999999997"}, kSiltyClayLoam, "1"},
      {{"0.5", "0.3", "0.20000000000000001"}, kLoam, "1.00000000000000001"},
      {{"0.5", "0.3", "1.9000000000000001e-1"}, kLoam, "0.99000000000000001"},
      {{"0.5", "0.3", "0.18999999999999999"}, std::nullopt, "0.98999999999999999"},
      {{"0.5", "0.3", "0.21000000000000001"}, std::nullopt, "1.01000000000000001"},
  };
  for (const Case& c : cases) {
    auto read = ReadTexture(c.fractions, TextureScale::kFraction, TextureSum::kCheck);
    auto rescaled = ReadTexture(c.fractions, TextureScale::kFraction, TextureSum::kNormalize);
    ASSERT_TRUE(std::holds_alternative<Texture>(rescaled)) << c.fractions[2];
    EXPECT_EQ(FormatDecimalSum(std::get<Texture>(rescaled).sum), c.sum) << c.fractions[2];
    if (!c.texture) {
      ASSERT_TRUE(std::holds_alternative<TextureError>(read)) << c.fractions[2];
      EXPECT_TRUE(std::get<TextureError>(read).off_the_whole);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Texture>(read)) << c.fractions[2];
    EXPECT_EQ(std::get<Texture>(read).texture, *c.texture) << c.fractions[2];
  }
}

// The wide classification is the narrow one wherever both hold the parts:
// every point of the 0.1 % grid, scaled by 10^40.
TEST(ClassifyTexture, WideAsNarrow) {
  const WideUnsigned scale = WideUnsigned::PowerOfTen(40).value();
  const auto wide = [&](int part) {
    WideUnsigned value = scale;
    EXPECT_TRUE(value.MultiplyBy(static_cast<std::uint32_t>(part)));
    return value;
  };
  for (int sand = 0; sand <= 1000; sand += 3)
    for (int silt = 0; sand + silt <= 1000; silt += 7) {
      const int clay = 1000 - sand - silt;
      EXPECT_EQ(ClassifyTexture(wide(sand), wide(silt), wide(clay)),
                ClassifyTexture(sand, silt, clay))
          << sand << " " << silt << " " << clay;
    }
}

TEST(ReadTexture, ErrorsNameThePartOrTheSum) {
  struct Case {
    std::array<std::string_view, 3> parts;
    std::optional<int> part;
    std::string_view message;
  };
  const Case cases[] = {
      {{"0.5", "x", "0.2"}, 1, "silt 'x' is not a number"},
      {{"0.5", "0.6", "-0.1"}, 2, "clay '-0.1' is negative"},
      {{"", "0.5", "0.5"}, 0, "sand '' is not a number"},
      {{"0.5", "0.3", "0.3"}, std::nullopt, "sand, silt and clay add up to 1.1, not 1 within 0.01"},
      {{"0.1", "0.2", "0.0000000000000001"},
       std::nullopt,
       "sand, silt and clay add up to 0.3000000000000001, not 1 within 0.01"},
      {{"0.5", "0.5", "1e-71"},
       std::nullopt,
       "sand, silt and clay have more digits than the texture can be classified on exactly"},
      {{"0.33333333333333333333", "0.3", "0.3"},
       0,
       "sand '0.33333333333333333333' has more than the 18 significant digits read exactly"},
  };
  for (const Case& c : cases) {
    auto read = ReadTexture(c.parts, TextureScale::kFraction, TextureSum::kCheck);
    ASSERT_TRUE(std::holds_alternative<TextureError>(read)) << c.message;
    EXPECT_EQ(std::get<TextureError>(read).part, c.part) << c.message;
    EXPECT_EQ(std::get<TextureError>(read).message, c.message);
    EXPECT_EQ(std::get<TextureError>(read).off_the_whole,
              c.message.find("add up") != c.message.npos);
  }
  // A part's text is named as messages show values: control bytes escaped.
  auto quoted = ReadTexture({"0.5", "\x1b", "0.5"}, TextureScale::kFraction, TextureSum::kCheck);
  ASSERT_TRUE(std::holds_alternative<TextureError>(quoted));
  EXPECT_EQ(std::get<TextureError>(quoted).message,
            "silt " + QuotedValue("\x1b") + " is not a number");
  EXPECT_EQ(std::get<TextureError>(quoted).message.find('\x1b'), std::string::npos);
}

// The texts read last give their reading again; any other texts are read,
// a valid texture after an invalid one and the reverse.
TEST(LastTextureReading, ReadsWhatReadTextureReads) {
  LastTextureReading last(TextureScale::kFraction, TextureSum::kCheck);
  const std::array<std::array<std::string_view, 3>, 5> texts = {{{"0.4", "0.4", "0.2"},
                                                                 {"0.4", "0.4", "0.2"},
                                                                 {"0.4", "0.4", "0.3"},
                                                                 {"0.4", "0.4", "0.2"},
                                                                 {"0.5", "0.3", "0.2"}}};
  for (const auto& parts : texts) {
    const auto expected = ReadTexture(parts, TextureScale::kFraction, TextureSum::kCheck);
    const auto& read = last.Read(parts);
    ASSERT_EQ(read.index(), expected.index()) << parts[2];
    if (const auto* texture = std::get_if<Texture>(&expected)) {
      EXPECT_EQ(std::get<Texture>(read).texture, texture->texture);
      EXPECT_EQ(FormatDecimalSum(std::get<Texture>(read).sum), FormatDecimalSum(texture->sum));
    } else {
      EXPECT_EQ(std::get<TextureError>(read).message, std::get<TextureError>(expected).message);
    }
  }
}

} // namespace
} // namespace soil
