// The picture of a file's materials as one SVG document: the water
// retention curves, the relative hydraulic conductivity curves, and the
// texture triangle with a point per material. Pure: materials in, bytes out.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "science/texture_regions.h"
#include "science/van_genuchten.h"

namespace soil::tool {

/// A measured point of a material: its water content, and its conductivity
/// relative to the material's saturated conductivity, at a suction head.
struct PlotPoint {
  double head;                                 ///< cm, >= 0
  std::optional<double> theta;                 ///< vol/vol
  std::optional<double> relative_conductivity; ///< K / Ks
};

/// What is drawn of one material: its curves when it has their values, its
/// point in the triangle when it has its texture, its measured points, and
/// the curves of an estimate for its texture (dashed, in its colour, with a
/// line of the legend of their own).
struct PlotMaterial {
  std::string name; ///< without the file's padding blanks; escaped and cleaned when written
  std::optional<VanGenuchten> curve;
  std::optional<TexturePoint> texture; ///< percents adding up to 100
  std::vector<PlotPoint> points = {};
  std::optional<VanGenuchten> estimate = std::nullopt; ///< the Rosetta 3 estimate's curve
};

/// The suction heads shown, in cm, and the lowest relative conductivity.
inline constexpr double kLowestShownHead = 0.1;
inline constexpr double kHighestShownHead = 1e7;
inline constexpr double kLowestConductivity = 1e-12;

/// How far the drawn curve may stand from the true one, in pixels: the
/// sampling adds points until the middle of every segment is this close.
inline constexpr double kCurveTolerance = 0.25;

struct PixelPoint {
  double x;
  double y;
};

/// A plot area in pixels and the data it spans: x is log10 of the head, y
/// the water content or log10 of the relative conductivity.
struct PlotPanel {
  double left;
  double top;
  double width;
  double height;
  double x_min;
  double x_max;
  double y_min;
  double y_max;

  double X(double x) const { return left + (x - x_min) / (x_max - x_min) * width; }
  double Y(double y) const { return top + height - (y - y_min) / (y_max - y_min) * height; }
  /// The data x of a pixel column.
  double DataX(double px) const { return x_min + (px - left) / width * (x_max - x_min); }
};

/// The retention panel for these materials (its water content axis reaches
/// the largest saturated water content, of a material or an estimate, or
/// measured water content, rounded up to a tenth).
PlotPanel RetentionPanel(std::span<const PlotMaterial> materials);

/// The relative conductivity panel.
PlotPanel ConductivityPanel();

/// Where a texture stands in the triangle: sand at the lower left corner,
/// silt at the lower right, clay at the top.
PixelPoint TrianglePixel(const TexturePoint& texture);

/// The lines of the legend for the materials: one per material, one more
/// per estimate.
std::size_t LegendEntries(std::span<const PlotMaterial> materials);

/// The document's size in pixels, which grows with the legend: the
/// materials' entries, and one for each kind of measured point drawn
/// (inside its panel, or beyond an axis at its edge).
inline constexpr double kDocumentWidth = 1500;
double DocumentHeight(std::size_t legend_entries);

/// The points of the polyline of `value` (a function of log10 of the head)
/// over the panel's x range: a point at each end, and more until the middle
/// of each segment is within kCurveTolerance of the function there.
std::vector<PixelPoint> SampleCurve(const PlotPanel& panel,
                                    const std::function<double(double)>& value);

/// Where a measured point stands in a panel, and whether it stands at an
/// edge because its value lies beyond the axis (a head of 0 at the left
/// end, a conductivity below the floor at the bottom): such a point is
/// drawn with a mark of its own.
struct PlacedPoint {
  PixelPoint at;
  bool at_edge;
};
PlacedPoint PlacePoint(const PlotPanel& panel, double head, double y);

/// The whole document.
std::string RenderPlot(std::span<const PlotMaterial> materials);

} // namespace soil::tool
