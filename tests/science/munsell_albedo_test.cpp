// Munsell notations read, and the albedo of Post et al. (2000) from the
// value.
#include "science/munsell_albedo.h"

#include <gtest/gtest.h>

namespace soil {
namespace {

TEST(ReadMunsellColour, HueValueAndChroma) {
  struct Case {
    std::string_view text;
    std::string_view hue;
    double value, chroma;
  };
  const Case cases[] = {
      {"10YR 6/3", "10YR", 6, 3}, {"2.5Y 5/2", "2.5Y", 5, 2}, {"7.5yr 4/6", "7.5YR", 4, 6},
      {" 5GY 6/1 ", "5GY", 6, 1}, {"10YR6/3", "10YR", 6, 3},  {"10R 3.5/2", "10R", 3.5, 2},
      {"5PB 4 / 1", "5PB", 4, 1}, {"N 5/", "N", 5, 0},        {"N 2.5/0", "N", 2.5, 0},
      {"10RP 7/8", "10RP", 7, 8},
  };
  for (const Case& c : cases) {
    std::optional<MunsellColour> colour = ReadMunsellColour(c.text);
    ASSERT_TRUE(colour) << c.text;
    EXPECT_EQ(colour->hue, c.hue) << c.text;
    EXPECT_EQ(colour->value, c.value) << c.text;
    EXPECT_EQ(colour->chroma, c.chroma) << c.text;
  }
}

TEST(ReadMunsellColour, RefusesWhatIsNoNotation) {
  for (std::string_view text : {"", "10YR", "10YR 6", "10YR 6-3", "6/3", "10XX 6/3", "10YR 11/3",
                                "12YR 6/3", "0YR 6/3", "10YR 6/", "10YR /3", "10YR 6/3 moist",
                                "N 5/2", "brown", "10YR 6/-3", "10YR 6/3/1", "10YR 1e1/3"})
    EXPECT_FALSE(ReadMunsellColour(text)) << text;
}

TEST(PostAlbedo, TheRegression) {
  EXPECT_NEAR(PostAlbedo(6), 0.300, 1e-12); // 0.069 x 6 - 0.114
  EXPECT_NEAR(PostAlbedo(4), 0.162, 1e-12); // a dark topsoil
  EXPECT_LT(PostAlbedo(1.65), 0.0);         // it crosses 0 at 0.114 / 0.069 = 1.652
  EXPECT_GT(PostAlbedo(1.66), 0.0);
  // The values of the regression's soils meet their measured albedos.
  EXPECT_NEAR(PostAlbedo(kPostLowestValue), 0.048, 0.0005);
  EXPECT_NEAR(PostAlbedo(kPostHighestValue), 0.402, 0.0005);
}

} // namespace
} // namespace soil
