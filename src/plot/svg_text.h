// Text and numbers in an SVG document.
#pragma once

#include <string>
#include <string_view>

namespace soil::tool {

/// `bytes` as XML character data or attribute value: & < > " ' escaped;
/// NUL and other control characters, code points XML cannot hold, and
/// bytes that are not valid UTF-8 each replaced by U+FFFD.
std::string XmlText(std::string_view bytes);

/// The font the documents ask for first, and the extent of a line of its
/// text around the baseline, in ems.
inline constexpr std::string_view kFontFamily = "DejaVu Sans, Arial, sans-serif";
inline constexpr double kTextAscent = 0.76;  ///< the top of "d" and "l"
inline constexpr double kTextDescent = 0.24; ///< the bottom of "y" and "g"

/// The width in pixels of `bytes` as XmlText writes them, set in DejaVu
/// Sans at `font_size` pixels: the font's advance widths for ASCII, and a
/// full em (a little more than U+FFFD takes) for any other character.
/// Arial and most sans-serif fonts are narrower, so a box this wide holds
/// the text in them too.
double TextWidth(std::string_view bytes, double font_size);

/// The width a line of `bytes` is given room for at `font_size`: an em for
/// each character, and TextWidth where that is more. No character of DejaVu
/// Sans' ASCII is wider than an em, nor of the fonts that stand in for it,
/// so that the text stays inside its room in whichever the reader has.
double TextRoom(std::string_view bytes, double font_size);

/// A coordinate or length in pixels, with two decimals.
std::string Px(double value);

} // namespace soil::tool
