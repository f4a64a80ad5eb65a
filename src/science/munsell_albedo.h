// A soil's albedo from its colour: the Munsell notation of a colour read,
// and the regression of Post, D. F., A. Fimbres, A. D. Matthias, E. E.
// Sano, L. Accioly, A. K. Batchily and L. G. Ferreira (2000), Predicting
// soil albedo from soil color and spectral reflectance data, Soil Science
// Society of America Journal 64, 1027-1034, of the albedo (0.3-2.8 um) of
// smooth bare surfaces on the Munsell value of their colour:
//   albedo = 0.069 value - 0.114,
// as the paper's abstract gives it. Their 26 soils' measured albedos ran
// from 0.048 to 0.402: the values the regression meets them at bound the
// values it holds for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace soil {

/// A colour in Munsell notation: "10YR 6/3" is hue 10YR, value 6, chroma 3;
/// a neutral colour ("N 5/" or "N 5/0") has no hue step and chroma 0.
struct MunsellColour {
  std::string hue; ///< as written, in capitals: "10YR", "2.5Y", "N"
  double value = 0.0;
  double chroma = 0.0;
};

/// The form a notation is read in, for messages.
inline constexpr std::string_view kMunsellForm = "HUE VALUE/CHROMA, e.g. 10YR 6/3";

/// Reads a Munsell notation: a hue (a step above 0 and at most 10, then
/// R, YR, Y, GY, G, BG, B, PB, P or RP; or N), blanks or none, a value from
/// 0 to 10, '/', and a chroma of 0 or more (none after N). Case and the
/// blanks around it do not count. Nothing for any other text.
std::optional<MunsellColour> ReadMunsellColour(std::string_view text);

/// The short citation the estimates name.
inline constexpr std::string_view kPostSource = "Post et al. (2000)";

/// The regression's coefficients.
inline constexpr double kPostSlope = 0.069;
inline constexpr double kPostIntercept = -0.114;

/// The Munsell values at which the regression meets the lowest and the
/// highest albedo measured (0.048 and 0.402), to two decimals: the values
/// it was fitted on.
inline constexpr double kPostLowestValue = 2.35;
inline constexpr double kPostHighestValue = 7.48;

/// The albedo of a smooth bare surface of Munsell value `value`.
double PostAlbedo(double value);

} // namespace soil
