// The picture of a file's materials as one SVG document: the water
// retention curves, the hydraulic conductivity curves, and the texture
// triangle with a point per material. Pure: materials in, bytes out.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "science/lab_units.h"
#include "science/texture_regions.h"
#include "science/van_genuchten.h"

namespace soil::tool {

/// A measured point of a material: its water content and its
/// conductivity, as measured, at a suction head.
struct PlotPoint {
  double head;                        ///< cm, >= 0
  std::optional<double> theta;        ///< vol/vol
  std::optional<double> conductivity; ///< cm/s
};

/// What is drawn of one material: its curves when it has their values, its
/// point in the triangle when it has its texture, its measured points, and
/// the curves of an estimate for its texture (dashed, in its colour, with a
/// line of the legend of their own), each with its saturated conductivity
/// where known.
struct PlotMaterial {
  std::string name; ///< without the file's padding blanks; escaped and cleaned when written
  std::optional<VanGenuchten> curve;
  std::optional<TexturePoint> texture; ///< percents adding up to 100
  std::vector<PlotPoint> points = {};
  std::optional<VanGenuchten> estimate = std::nullopt;         ///< the Rosetta 3 estimate's curve
  std::optional<double> saturated_conductivity = std::nullopt; ///< the file's Ks, cm/s
  std::optional<double> estimate_conductivity = std::nullopt;  ///< the estimate's Ks, cm/s
};

/// The suction heads shown, in cm, and how many decades the conductivity
/// axis spans below its top.
inline constexpr double kLowestShownHead = 0.1;
inline constexpr double kHighestShownHead = 1e7;
inline constexpr int kConductivityDecades = 12;

/// How far the drawn curve may stand from the true one, in pixels: the
/// sampling adds points until the middle of every segment is this close.
inline constexpr double kCurveTolerance = 0.25;

/// The layout, in pixels: three panels side by side, the legend below them.
inline constexpr double kPanelTop = 60;
inline constexpr double kPanelSize = 400;
inline constexpr double kRetentionLeft = 80;
inline constexpr double kConductivityLeft = 580;
inline constexpr double kTriangleLeft = 1060;
inline constexpr double kLegendTop = 540;

struct PixelPoint {
  double x;
  double y;
};

/// A plot area in pixels and the data it spans: x is log10 of the head in
/// cm, y the water content or log10 of the conductivity.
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
/// measured water content, rounded up to a tenth; 0.5 where there is none).
PlotPanel RetentionPanel(std::span<const PlotMaterial> materials);

/// The conductivity panel for these materials. Where every material that
/// has something to draw there (a curve, an estimate, a measured
/// conductivity) has the saturated conductivity it needs, it shows K in
/// cm/s: kConductivityDecades decades below the decade at or above the
/// highest Ks (or measured conductivity, up to two decades higher). Else
/// it shows K/Ks down to 10^-12, as for one material without a Ks, and
/// its axis title says why.
struct ConductivityAxis {
  PlotPanel panel;
  bool absolute;
  std::string title; ///< the y axis's, in bytes
};
ConductivityAxis ConductivityAxisOf(std::span<const PlotMaterial> materials);

/// Where a texture stands in the triangle: sand at the lower left corner,
/// silt at the lower right, clay at the top.
PixelPoint TrianglePixel(const TexturePoint& texture);

/// The lines of the legend for the materials: one per material, one more
/// per estimate that is not the material's own curve within a pixel
/// (SameAsEstimate).
std::size_t LegendEntries(std::span<const PlotMaterial> materials);

/// True when the material's curves and its estimate's stand within a pixel
/// of each other at every pixel column of both panels: the picture then
/// draws them once, as the material's.
bool SameAsEstimate(const PlotMaterial& material, const PlotPanel& retention,
                    const ConductivityAxis& conductivity);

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

/// The whole document, its head axes in `head_unit` (a unit of heads of
/// lab_units.h; cm when null) over the same heads.
std::string RenderPlot(std::span<const PlotMaterial> materials, const LabUnit* head_unit = nullptr);

} // namespace soil::tool
