// Where the materials' names stand in the texture triangle: beside their
// points, or off them with a leader line, or as numbers of the legend's key,
// each off every other text and every line of the triangle.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plot/triangle_layout.h"

namespace soil::tool {

inline constexpr double kMaterialFontSize = 10;

/// A name of the triangle: that of the material at a point, those of the
/// materials at one spot joined by commas, or their numbers in the
/// legend's key. Its box is the room it keeps (TextRoom at
/// kMaterialFontSize), its text anchored at the box's start, middle or end;
/// a name that stands off its point has a leader line to it.
struct TriangleLabel {
  std::string text; ///< bytes, escaped when written
  TextBox box;
  std::string_view anchor;
  std::vector<std::size_t> points; ///< the dots it names, by their place in `dots`
  std::optional<Segment> leader;
};

/// Each spot's label, and the key's number of each dot where its label is
/// a number (numbered from 1, in the order the spots come).
struct TriangleNames {
  std::vector<TriangleLabel> labels;
  std::vector<std::optional<std::size_t>> numbers;
};

/// The names of the materials at `dots` (`names` theirs, in bytes), the
/// dots at one spot (the same pixel, to half a pixel) named together. A
/// name keeps off the class names, the frame's texts and ticks, the class
/// outlines (the triangle's edges among them), the dots, and the names and
/// leader lines placed before, inside the triangle's part of the document.
/// The most crowded spots come first, and each takes the first free place
/// of: beside its dots (above right, below right, above left, below left,
/// above, below, right, left); on a grid around them, the nearest first,
/// those away from the triangle's middle first among those as near; then
/// on rings further out. Off its dots, a name has a leader line that aims
/// at its middle and crosses no text, dot or other leader. A spot that finds
/// no place takes its first choice from the spots near it, which are placed
/// again, where they all find one. Where no place is free for a name, the
/// dots are numbered (the legend gives the numbers) and the numbers placed
/// so, at the last a leader crossing others; a spot still without a label is
/// named together with the spots whose dots cover its own (all within 32
/// pixels) and everything placed again. A dot that not even a number finds
/// a place for goes without, known by its colour and marker in the legend.
/// The places tried are bounded by the number of spots.
TriangleNames PlaceMaterialNames(std::span<const PixelPoint> dots,
                                 std::span<const std::string> names,
                                 std::span<const ClassLabel> classes);

} // namespace soil::tool
