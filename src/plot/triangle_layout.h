// Where the texture triangle's regions and names stand in the picture: each
// class's outline in pixels with its name once inside it, and each
// material's name beside its point, off the class names where there is room.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plot/plot_document.h"
#include "science/texture_class.h"

namespace soil::tool {

/// A line of text as a box: its centre, its size in pixels, and the angle in
/// degrees that its baseline is turned by (clockwise, as SVG's rotate).
struct TextBox {
  PixelPoint center;
  double width;
  double height;
  double angle = 0;
};

/// The box of a line of `width` pixels at `font_size`, centred on `center`.
TextBox LineBox(PixelPoint center, double width, double font_size, double angle = 0);

/// Where the baseline of a line centred in `box` starts its middle, before
/// the turn: SVG's x and y for text-anchor="middle".
PixelPoint Baseline(const TextBox& box, double font_size);

/// The corners of a box, in order around it.
std::array<PixelPoint, 4> Corners(const TextBox& box);

/// The least and greatest x and y of some points (at least one).
struct PixelExtent {
  double left;
  double top;
  double right;
  double bottom;
};
PixelExtent ExtentOf(std::span<const PixelPoint> points);

/// True when two boxes share more than an edge; the same of two boxes by
/// their corners (Corners).
bool Overlap(const TextBox& a, const TextBox& b);
bool Overlap(const std::array<PixelPoint, 4>& a, const std::array<PixelPoint, 4>& b);

/// True when the box lies inside the polygon, at least `margin` pixels from
/// each of its edges.
bool InsidePolygon(const TextBox& box, std::span<const PixelPoint> polygon, double margin);

/// A text of the triangle's frame: a tick's percent or an axis's name, at
/// the start, middle or end of its baseline (SVG's text-anchor).
struct FrameText {
  std::string text;
  PixelPoint at;
  std::string_view anchor;
  double font_size;
};
/// The percents every 10 % on the side each axis is read from, and the
/// axes' names.
std::vector<FrameText> TriangleFrameTexts();
/// The box a frame text covers.
TextBox FrameTextBox(const FrameText& text);

inline constexpr double kTextureDotRadius = 4;

/// A class of the triangle as drawn: its outline and its name's box.
struct ClassLabel {
  const TextureClassRow* row;
  std::vector<PixelPoint> outline;
  TextBox box;
  double font_size;
};

/// The twelve classes, their names each inside its outline, 2 pixels or
/// more from its edges: upright in the largest font from 10 down to 7
/// pixels that fits, where that fails at a size turned along one of the
/// outline's edges; nearest the class's centre of mass among the places with
/// room around them. Off the materials' `dots` where such a place is, in a
/// font at most 3 pixels smaller.
std::vector<ClassLabel> LayOutClasses(std::span<const PixelPoint> dots);

inline constexpr double kMaterialFontSize = 10;

/// The box of each material's name beside its dot (`widths` the names'
/// widths at kMaterialFontSize): the first of the places above right, below
/// right, above left, below left, above and below the dot that covers no
/// class name, no frame text, no dot and no name placed before and stays in
/// the document; else the first that covers no class name and no name
/// placed before; else the first that covers no class name; else the first.
std::vector<TextBox> PlaceMaterialNames(std::span<const PixelPoint> dots,
                                        std::span<const double> widths,
                                        std::span<const ClassLabel> classes);

} // namespace soil::tool
