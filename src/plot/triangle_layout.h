// Where the texture triangle's regions and texts stand in the picture: each
// class's outline in pixels with its name once inside it, the frame's ticks
// and texts, and the geometry of boxes of text that the names are laid out
// with.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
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

/// The distance between two points.
double PixelDistance(PixelPoint a, PixelPoint b);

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

/// A line segment of the picture.
struct Segment {
  PixelPoint a;
  PixelPoint b;
};

/// The box a line of `thickness` pixels covers along a segment.
TextBox SegmentBox(const Segment& segment, double thickness);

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
/// The triangle's title, above it (in bold).
FrameText TriangleTitle();
/// The room a frame text keeps (TextRoom wide).
TextBox FrameTextBox(const FrameText& text);
/// The ticks every 10 %, 6 pixels long, on the side each axis is read from.
std::vector<Segment> TriangleTicks();

/// A material's point in the triangle, and the square that holds each of
/// its markers (circle, square and triangles).
inline constexpr double kTextureDotRadius = 4;
inline constexpr double kDotReach = 1.3 * kTextureDotRadius;
TextBox DotBox(PixelPoint dot);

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
/// font at most 4 pixels smaller, down to 6.
std::vector<ClassLabel> LayOutClasses(std::span<const PixelPoint> dots);

} // namespace soil::tool
