#include "plot/plot_document.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plot/material_names.h"
#include "plot/svg_text.h"
#include "plot/triangle_layout.h"

namespace soil::tool {

namespace {

// The legend's rows and columns.
constexpr double kLegendRow = 20;
constexpr std::size_t kLegendColumns = 6;
constexpr double kLegendColumn = 235;
const double kTriangleHeight = kPanelSize * std::sqrt(3.0) / 2;

// Ten colours that stay apart (the "Tableau 10" palette). Beyond ten
// materials the colours come round again, each round with a dash of its own
// for the curves and a marker of its own for the points, so that no two of
// the first 200 materials look alike.
constexpr std::array<const char*, 10> kPalette = {"#4e79a7", "#f28e2b", "#e15759", "#76b7b2",
                                                  "#59a14f", "#edc948", "#b07aa1", "#ff9da7",
                                                  "#9c755f", "#bab0ac"};
constexpr std::array<std::string_view, 5> kDashes = {"", "7 4", "2 3", "9 3 2 3", "3 6"};
enum class Marker { kCircle, kSquare, kTriangle, kInvertedTriangle };
constexpr std::array<Marker, 4> kMarkers = {Marker::kCircle, Marker::kSquare, Marker::kTriangle,
                                            Marker::kInvertedTriangle};

struct MaterialStyle {
  std::string color;
  std::string_view dash;
  Marker marker;
};

MaterialStyle StyleOf(std::size_t index) {
  std::size_t round = index / kPalette.size();
  return {kPalette[index % kPalette.size()], kDashes[round % kDashes.size()],
          kMarkers[round % kMarkers.size()]};
}

// The document as it is written, one element at a time.
class Svg {
public:
  /// An element of the document; its attributes follow in the order given.
  class Element {
  public:
    Element(std::string& out, std::string_view tag) : out_(out), tag_(tag) {
      out_ += '<';
      out_ += tag;
    }
    Element& Attr(std::string_view key, std::string_view value) {
      out_ += ' ';
      out_ += key;
      out_ += R"(=")";
      out_ += value;
      out_ += '"';
      return *this;
    }
    Element& Attr(std::string_view key, double pixels) { return Attr(key, Px(pixels)); }
    /// Attributes written out already, as in the styles below.
    Element& Style(std::string_view attributes) {
      out_ += ' ';
      out_ += attributes;
      return *this;
    }
    /// The points of a polyline or polygon.
    Element& Points(const std::vector<PixelPoint>& points) {
      out_ += R"( points=")";
      for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) out_ += ' ';
        out_ += Px(points[i].x);
        out_ += ',';
        out_ += Px(points[i].y);
      }
      out_ += '"';
      return *this;
    }
    /// Ends an element without content.
    void End() { out_ += "/>\n"; }
    /// Ends an element with its content, escaped already.
    void End(std::string_view escaped) {
      out_ += '>';
      out_ += escaped;
      out_ += "</";
      out_ += tag_;
      out_ += ">\n";
    }
    /// Ends the opening tag of an element that holds others.
    void Open() { out_ += ">\n"; }

  private:
    std::string& out_;
    std::string_view tag_;
  };

  Element Add(std::string_view tag) { return {out_, tag}; }
  void Raw(std::string_view text) { out_ += text; }

  void Line(PixelPoint a, PixelPoint b, std::string_view style) {
    Add("line").Attr("x1", a.x).Attr("y1", a.y).Attr("x2", b.x).Attr("y2", b.y).Style(style).End();
  }

  void Text(PixelPoint at, std::string_view escaped, std::string_view style) {
    Add("text").Attr("x", at.x).Attr("y", at.y).Style(style).End(escaped);
  }

  std::string Take() { return std::move(out_); }

private:
  std::string out_;
};

constexpr std::string_view kAxisStyle = R"(stroke="#333333" stroke-width="1")";
constexpr std::string_view kGridStyle = R"(stroke="#dddddd" stroke-width="1")";
constexpr std::string_view kTickText = R"(font-size="11" text-anchor="middle")";
constexpr std::string_view kTitleText = R"(font-size="14" font-weight="bold" text-anchor="middle")";
constexpr std::string_view kLabelText = R"(font-size="12" text-anchor="middle")";
constexpr std::string_view kLeftTickText = R"(font-size="11" text-anchor="end")";

// "10" with the exponent raised: the label of a decade.
std::string Decade(int exponent) {
  return R"(10<tspan dy="-5" font-size="9">)" + std::to_string(exponent) + "</tspan>";
}

// The outline of a marker other than a circle, of about the circle's area,
// around `at`.
std::string MarkerPath(Marker marker, PixelPoint at, double radius) {
  double r = radius;
  auto point = [](double x, double y) { return Px(x) + " " + Px(y); };
  switch (marker) {
  case Marker::kSquare: {
    double h = 0.9 * r;
    return "M" + point(at.x - h, at.y - h) + " L" + point(at.x + h, at.y - h) + " L" +
           point(at.x + h, at.y + h) + " L" + point(at.x - h, at.y + h) + " Z";
  }
  case Marker::kTriangle:
    return "M" + point(at.x, at.y - 1.3 * r) + " L" + point(at.x + 1.15 * r, at.y + 0.7 * r) +
           " L" + point(at.x - 1.15 * r, at.y + 0.7 * r) + " Z";
  case Marker::kInvertedTriangle:
    return "M" + point(at.x, at.y + 1.3 * r) + " L" + point(at.x + 1.15 * r, at.y - 0.7 * r) +
           " L" + point(at.x - 1.15 * r, at.y - 0.7 * r) + " Z";
  case Marker::kCircle:
    break;
  }
  return {};
}

// A marker at `at`; its other attributes follow.
Svg::Element AddMarker(Svg& svg, Marker marker, PixelPoint at, double radius) {
  if (marker == Marker::kCircle) {
    Svg::Element circle = svg.Add("circle");
    circle.Attr("cx", at.x).Attr("cy", at.y).Attr("r", radius);
    return circle;
  }
  Svg::Element path = svg.Add("path");
  path.Attr("d", MarkerPath(marker, at, radius));
  return path;
}

// The hollow diamond of a point drawn at the edge of its panel.
Svg::Element AddEdgeDiamond(Svg& svg, PixelPoint at) {
  Svg::Element path = svg.Add("path");
  path.Attr("d", "M" + Px(at.x) + " " + Px(at.y - 4) + " l4 4 l-4 4 l-4 -4 z")
      .Style(R"(fill="white" stroke-width="1.2")");
  return path;
}

// The head axis's ticks in `unit`: each of its decades (each whole pF)
// within the panel, at its x, log10 of the head in cm, with its label.
struct HeadTick {
  double x;
  std::string label;
};
std::vector<HeadTick> HeadTicks(const PlotPanel& panel, const LabUnit& unit) {
  // Within a rounding of the panel's ends, so that 10^7 cm in mm counts.
  constexpr double kSlack = 1e-9;
  std::vector<HeadTick> ticks;
  if (unit.log10_head) {
    for (auto pf = static_cast<int>(std::ceil(panel.x_min - kSlack));
         pf <= static_cast<int>(std::floor(panel.x_max + kSlack)); ++pf)
      ticks.push_back({static_cast<double>(pf), std::to_string(pf)});
    return ticks;
  }
  double shift = std::log10(unit.factor);
  for (auto decade = static_cast<int>(std::ceil(panel.x_min - shift - kSlack));
       decade <= static_cast<int>(std::floor(panel.x_max - shift + kSlack)); ++decade)
    ticks.push_back({decade + shift, Decade(decade)});
  return ticks;
}

// The frame of a panel, its head axis in `unit`, its title and axis labels.
void DrawHeadAxis(Svg& svg, const PlotPanel& panel, std::string_view title,
                  std::string_view y_label, const LabUnit& unit) {
  double bottom = panel.top + panel.height;
  for (const HeadTick& tick : HeadTicks(panel, unit)) {
    double x = panel.X(std::clamp(tick.x, panel.x_min, panel.x_max));
    svg.Line({x, panel.top}, {x, bottom}, kGridStyle);
    svg.Line({x, bottom}, {x, bottom + 5}, kAxisStyle);
    svg.Text({x, bottom + 20}, tick.label, kTickText);
  }
  svg.Add("rect")
      .Attr("x", panel.left)
      .Attr("y", panel.top)
      .Attr("width", panel.width)
      .Attr("height", panel.height)
      .Style(R"(fill="none" stroke="#333333" stroke-width="1")")
      .End();
  svg.Text({panel.left + panel.width / 2, panel.top - 20}, title, kTitleText);
  svg.Text({panel.left + panel.width / 2, bottom + 42},
           "Suction head h (" + XmlText(unit.name) + ")", kLabelText);
  PixelPoint at{panel.left - 50, panel.top + panel.height / 2};
  svg.Add("text")
      .Attr("x", at.x)
      .Attr("y", at.y)
      .Style(kLabelText)
      .Attr("transform", "rotate(-90 " + Px(at.x) + " " + Px(at.y) + ")")
      .End(y_label);
}

void DrawRetentionAxes(Svg& svg, const PlotPanel& panel, const LabUnit& unit) {
  DrawHeadAxis(svg, panel, "Water retention (van Genuchten)",
               "Water content \xCE\xB8 (cm\xC2\xB3/cm\xC2\xB3)", unit);
  int tenths = static_cast<int>(std::lround(panel.y_max * 10));
  for (int k = 0; k <= tenths; ++k) {
    double y = panel.Y(k / 10.0);
    if (k > 0 && k < tenths) svg.Line({panel.left, y}, {panel.left + panel.width, y}, kGridStyle);
    svg.Line({panel.left - 5, y}, {panel.left, y}, kAxisStyle);
    std::array<char, 8> label{};
    std::snprintf(label.data(), label.size(), "%.1f", k / 10.0);
    svg.Text({panel.left - 8, y + 4}, label.data(), kLeftTickText);
  }
}

void DrawConductivityAxes(Svg& svg, const ConductivityAxis& axis, const LabUnit& unit) {
  const PlotPanel& panel = axis.panel;
  DrawHeadAxis(svg, panel,
               axis.absolute ? "Hydraulic conductivity (Mualem)"
                             : "Relative hydraulic conductivity (Mualem)",
               XmlText(axis.title), unit);
  const auto top = static_cast<int>(std::lround(panel.y_max));
  for (int decade = top - kConductivityDecades; decade <= top; decade += 2) {
    double y = panel.Y(decade);
    if (decade > panel.y_min && decade < panel.y_max)
      svg.Line({panel.left, y}, {panel.left + panel.width, y}, kGridStyle);
    svg.Line({panel.left - 5, y}, {panel.left, y}, kAxisStyle);
    svg.Text({panel.left - 8, y + 4}, Decade(decade), kLeftTickText);
  }
}

void DrawTriangle(Svg& svg, std::span<const ClassLabel> classes) {
  // Each class as one region, so that lines stand only between classes, and
  // its name once inside it.
  for (const ClassLabel& label : classes)
    svg.Add("polygon")
        .Style(R"(class="texture-class" fill="#f7f4ec" stroke="#777777" stroke-width="1")")
        .Points(label.outline)
        .End();
  for (const ClassLabel& label : classes) {
    PixelPoint at = Baseline(label.box, label.font_size);
    Svg::Element text = svg.Add("text");
    text.Attr("class", "texture-label").Attr("x", at.x).Attr("y", at.y);
    if (label.box.angle != 0)
      text.Attr("transform", "rotate(" + Px(label.box.angle) + " " + Px(label.box.center.x) + " " +
                                 Px(label.box.center.y) + ")");
    text.Attr("font-size", label.font_size)
        .Style(R"(fill="#555555" text-anchor="middle")")
        .End(XmlText(label.row->name));
  }
  // Ticks every 10 %, on the side each axis is read from, with their
  // percents and the axes' names.
  for (const Segment& tick : TriangleTicks())
    svg.Line(tick.a, tick.b, kAxisStyle);
  for (const FrameText& text : TriangleFrameTexts())
    svg.Add("text")
        .Attr("x", text.at.x)
        .Attr("y", text.at.y)
        .Attr("font-size", text.font_size)
        .Attr("text-anchor", text.anchor)
        .End(XmlText(text.text));
  FrameText title = TriangleTitle();
  svg.Text(title.at, XmlText(title.text), kTitleText);
}

// The names of the triangle where PlaceMaterialNames put them, each with
// its leader line; `materials` the material of each dot.
void DrawNames(Svg& svg, const TriangleNames& names, std::span<const std::size_t> materials) {
  for (const TriangleLabel& label : names.labels) {
    std::string shown;
    for (std::size_t point : label.points) {
      if (!shown.empty()) shown += ' ';
      shown += std::to_string(materials[point]);
    }
    if (label.leader)
      svg.Add("line")
          .Attr("class", "leader")
          .Attr("data-material", shown)
          .Attr("x1", label.leader->a.x)
          .Attr("y1", label.leader->a.y)
          .Attr("x2", label.leader->b.x)
          .Attr("y2", label.leader->b.y)
          .Style(R"(stroke="#555555" stroke-width="0.6")")
          .End();
    PixelPoint at = Baseline(label.box, kMaterialFontSize);
    if (label.anchor == "start") at.x -= label.box.width / 2;
    if (label.anchor == "end") at.x += label.box.width / 2;
    svg.Add("text")
        .Attr("class", "texture-name")
        .Attr("data-material", shown)
        .Attr("x", at.x)
        .Attr("y", at.y)
        .Attr("font-size", kMaterialFontSize)
        .Attr("text-anchor", label.anchor)
        .End(XmlText(label.text));
  }
}

// A measured point: the material's marker, or a hollow diamond where the
// point is drawn at the edge of its panel.
void DrawPoint(Svg& svg, const PlacedPoint& placed, std::string_view panel,
               const std::string& index, const MaterialStyle& style) {
  Svg::Element mark = placed.at_edge ? AddEdgeDiamond(svg, placed.at)
                                     : AddMarker(svg, style.marker, placed.at, 2.5);
  mark.Attr("class", std::string(panel) + "-point")
      .Attr("data-material", index)
      .Attr("data-edge", placed.at_edge ? "1" : "0")
      .Attr(placed.at_edge ? "stroke" : "fill", style.color)
      .End();
}

// A curve's polyline.
void DrawCurve(Svg& svg, std::string_view kind, const std::string& index,
               const MaterialStyle& style, const std::vector<PixelPoint>& points) {
  Svg::Element line = svg.Add("polyline");
  line.Attr("class", kind)
      .Attr("data-material", index)
      .Style(R"(fill="none" stroke-width="1.5")")
      .Attr("stroke", style.color);
  if (!style.dash.empty()) line.Attr("stroke-dasharray", style.dash);
  line.Points(points).End();
}

// The place of the legend's entry `slot`.
PixelPoint LegendSlot(std::size_t slot) {
  std::size_t column = slot % kLegendColumns;
  std::size_t row = slot / kLegendColumns;
  return {80 + static_cast<double>(column) * kLegendColumn,
          kLegendTop + static_cast<double>(row) * kLegendRow};
}

// The y of a measured conductivity on the axis: log10 of K, or of K/Ks on a
// relative axis; below the floor for K = 0; nothing where the axis is
// relative and the material has no Ks.
std::optional<double> ConductivityY(const PlotMaterial& material, const ConductivityAxis& axis,
                                    double conductivity) {
  if (!axis.absolute && !material.saturated_conductivity) return std::nullopt;
  if (!(conductivity > 0)) return axis.panel.y_min - 1;
  double y = std::log10(conductivity);
  if (!axis.absolute) y -= std::log10(*material.saturated_conductivity);
  return y;
}

// Each measured point of a material where it stands, with its panel's name.
void ForEachPoint(const PlotMaterial& material, const PlotPanel& retention,
                  const ConductivityAxis& conductivity,
                  const std::function<void(const PlacedPoint&, std::string_view)>& visit) {
  for (const PlotPoint& point : material.points) {
    if (point.theta) visit(PlacePoint(retention, point.head, *point.theta), "retention");
    if (!point.conductivity) continue;
    if (std::optional<double> y = ConductivityY(material, conductivity, *point.conductivity))
      visit(PlacePoint(conductivity.panel, point.head, *y), "conductivity");
  }
}

// What the legend shows after the materials: the kinds of measured point
// that the document holds.
struct PointKinds {
  bool inside = false;
  bool at_edge = false;

  std::size_t Count() const { return (inside ? 1 : 0) + (at_edge ? 1 : 0); }
};

PointKinds KindsOf(std::span<const PlotMaterial> materials, const PlotPanel& retention,
                   const ConductivityAxis& conductivity) {
  PointKinds kinds;
  for (const PlotMaterial& material : materials)
    ForEachPoint(material, retention, conductivity,
                 [&](const PlacedPoint& placed, std::string_view /*panel*/) {
                   (placed.at_edge ? kinds.at_edge : kinds.inside) = true;
                 });
  return kinds;
}

// The dash pattern of an estimate's curves, whatever the material's own.
constexpr std::string_view kEstimateDashes = "6 4";

// The functions of log10 of the head that a curve draws: its water content,
// and log10 of its conductivity on the axis (K = Ks·Kr, or Kr), not below
// the axis's floor.
struct CurveFunctions {
  std::function<double(double)> theta;
  std::function<double(double)> conductivity;
};
CurveFunctions FunctionsOf(const VanGenuchten& curve, std::optional<double> ks,
                           const ConductivityAxis& axis) {
  double floor = axis.panel.y_min;
  CurveFunctions functions;
  functions.theta = [curve](double x) { return WaterContent(curve, std::pow(10.0, x)); };
  if (axis.absolute && ks)
    functions.conductivity = [curve, ks = *ks, floor](double x) {
      return std::max(std::log10(Conductivity(curve, ks, std::pow(10.0, x))), floor);
    };
  else
    functions.conductivity = [curve, floor](double x) {
      return std::max(std::log10(RelativeConductivity(curve, std::pow(10.0, x))), floor);
    };
  return functions;
}

// A retention and a conductivity curve in `style`, of the classes
// "retention" and "conductivity" with `suffix` after them.
void DrawCurves(Svg& svg, const CurveFunctions& functions, std::string_view suffix,
                const std::string& index, const MaterialStyle& style, const PlotPanel& retention,
                const PlotPanel& conductivity) {
  DrawCurve(svg, "retention" + std::string(suffix), index, style,
            SampleCurve(retention, functions.theta));
  std::vector<PixelPoint> k = SampleCurve(conductivity, functions.conductivity);
  // Clipped below: the curve ends where it reaches the panel's floor.
  double floor = conductivity.Y(conductivity.y_min) - 1e-9;
  auto first_floor =
      std::find_if(k.begin(), k.end(), [&](const PixelPoint& p) { return p.y >= floor; });
  if (first_floor != k.end()) k.erase(first_floor + 1, k.end());
  DrawCurve(svg, "conductivity" + std::string(suffix), index, style, k);
}

// The legend's entry in slot `slot`: the curve's line, with the points'
// marker on it where `marker`, the key's number where the triangle names
// the material by it, and the text.
void DrawLegendEntry(Svg& svg, std::size_t slot, const MaterialStyle& style, bool marker,
                     const std::string& text, std::optional<std::size_t> number = std::nullopt,
                     const std::string& index = {}) {
  PixelPoint at = LegendSlot(slot);
  Svg::Element line = svg.Add("line");
  line.Attr("x1", at.x)
      .Attr("y1", at.y - 4)
      .Attr("x2", at.x + 24)
      .Attr("y2", at.y - 4)
      .Attr("stroke-width", "3")
      .Attr("stroke", style.color);
  if (!style.dash.empty()) line.Attr("stroke-dasharray", style.dash);
  line.End();
  if (marker)
    AddMarker(svg, style.marker, {at.x + 12, at.y - 4}, 3.5).Attr("fill", style.color).End();
  double x = at.x + 30;
  if (number) {
    std::string shown = std::to_string(*number);
    svg.Add("text")
        .Attr("class", "key-number")
        .Attr("data-material", index)
        .Attr("x", x)
        .Attr("y", at.y)
        .Style(R"(font-size="12" font-weight="bold")")
        .End(shown);
    x += TextRoom(shown, 12) + 4;
  }
  svg.Text({x, at.y}, text, R"(font-size="12")");
}

// What the whole document is drawn on: the panels, the kinds of measured
// point, and which materials' estimates are their own curves.
struct Drawing {
  PlotPanel retention;
  ConductivityAxis conductivity;
  PointKinds kinds;
  std::vector<bool> same_as_estimate;
};

Drawing DrawingOf(std::span<const PlotMaterial> materials) {
  Drawing drawing{RetentionPanel(materials), ConductivityAxisOf(materials), {}, {}};
  drawing.kinds = KindsOf(materials, drawing.retention, drawing.conductivity);
  for (const PlotMaterial& material : materials)
    drawing.same_as_estimate.push_back(
        SameAsEstimate(material, drawing.retention, drawing.conductivity));
  return drawing;
}

std::size_t EntriesOf(std::span<const PlotMaterial> materials, const Drawing& drawing) {
  std::size_t entries = materials.size();
  for (std::size_t i = 0; i < materials.size(); ++i)
    if (materials[i].estimate && !drawing.same_as_estimate[i]) ++entries;
  return entries;
}

// A material's curves and its estimate's, its measured points, its point
// in the triangle, and its lines of the legend, from slot `legend` on.
void DrawMaterial(Svg& svg, const PlotMaterial& material, std::size_t i, const Drawing& drawing,
                  std::optional<std::size_t> number, std::size_t& legend) {
  MaterialStyle style = StyleOf(i);
  MaterialStyle estimate_style = style;
  estimate_style.dash = kEstimateDashes;
  std::string name = XmlText(material.name);
  std::string index = std::to_string(i);
  const PlotPanel& retention = drawing.retention;
  const PlotPanel& conductivity = drawing.conductivity.panel;
  const bool same = drawing.same_as_estimate[i];
  if (material.curve)
    DrawCurves(svg,
               FunctionsOf(*material.curve, material.saturated_conductivity, drawing.conductivity),
               "", index, style, retention, conductivity);
  if (material.estimate && !same)
    DrawCurves(
        svg, FunctionsOf(*material.estimate, material.estimate_conductivity, drawing.conductivity),
        "-estimate", index, estimate_style, retention, conductivity);
  ForEachPoint(material, retention, drawing.conductivity,
               [&](const PlacedPoint& placed, std::string_view panel) {
                 DrawPoint(svg, placed, panel, index, style);
               });
  if (material.texture)
    AddMarker(svg, style.marker, TrianglePixel(*material.texture), kTextureDotRadius)
        .Attr("class", "texture")
        .Attr("data-material", index)
        .Attr("fill", style.color)
        .Style(R"(stroke="black" stroke-width="0.5")")
        .End();
  DrawLegendEntry(svg, legend++, style, true, same ? name + " (= its Rosetta 3 estimate)" : name,
                  number, index);
  if (material.estimate && !same)
    DrawLegendEntry(svg, legend++, estimate_style, false, name + " (Rosetta 3 estimate)");
}

// The legend's entries for the measured points, after the materials'.
void DrawPointLegend(Svg& svg, std::size_t first_slot, const PointKinds& kinds) {
  std::size_t slot = first_slot;
  constexpr std::string_view kGrey = "#555555";
  if (kinds.inside) {
    PixelPoint at = LegendSlot(slot++);
    AddMarker(svg, Marker::kCircle, {at.x + 12, at.y - 4}, 2.5)
        .Attr("class", "legend-point")
        .Attr("fill", kGrey)
        .End();
    svg.Text({at.x + 30, at.y}, "measured point", R"(font-size="12")");
  }
  if (kinds.at_edge) {
    PixelPoint at = LegendSlot(slot);
    AddEdgeDiamond(svg, {at.x + 12, at.y - 4})
        .Attr("class", "legend-edge-point")
        .Attr("stroke", kGrey)
        .End();
    svg.Text({at.x + 30, at.y}, "beyond the axis, at its edge", R"(font-size="12")");
  }
}

// Where no material has a curve: says so in the panels, naming the
// materials (the first three, and how many others).
void DrawNoCurves(Svg& svg, std::span<const PlotMaterial> materials, const Drawing& drawing) {
  for (const PlotMaterial& material : materials)
    if (material.curve || material.estimate) return;
  std::string names;
  constexpr std::size_t kMostNamed = 3;
  const std::size_t named = materials.size() > kMostNamed ? kMostNamed - 1 : materials.size();
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) names += i + 1 == materials.size() ? " and " : ", ";
    names += XmlText(materials[i].name);
  }
  if (named < materials.size())
    names += " and " + std::to_string(materials.size() - named) + " others";
  std::string text = "no retention values in the file";
  if (!names.empty()) text += " for " + names;
  for (const PlotPanel* panel : {&drawing.retention, &drawing.conductivity.panel})
    svg.Add("text")
        .Attr("class", "no-curves")
        .Attr("x", panel->left + panel->width / 2)
        .Attr("y", panel->top + 40)
        .Style(R"(font-size="12" fill="#555555" text-anchor="middle")")
        .End(text);
}

// A panel of the figure's row, over the heads shown, from `low` to `high`
// upwards.
PlotPanel HeadPanel(double left, double low, double high) {
  return {left,
          kPanelTop,
          kPanelSize,
          kPanelSize,
          std::log10(kLowestShownHead),
          std::log10(kHighestShownHead),
          low,
          high};
}

// Whether two functions of a panel's x stand within a pixel of each other
// at each of its pixel columns.
bool WithinAPixel(const PlotPanel& panel, const std::function<double(double)>& a,
                  const std::function<double(double)>& b) {
  for (int column = 0; column <= static_cast<int>(panel.width); ++column) {
    double x = panel.DataX(panel.left + column);
    double ya = std::clamp(a(x), panel.y_min, panel.y_max);
    double yb = std::clamp(b(x), panel.y_min, panel.y_max);
    if (!(std::fabs(panel.Y(ya) - panel.Y(yb)) <= 1)) return false;
  }
  return true;
}

// The names of materials for an axis title: one by its name, more counted.
std::string NamesOrCount(const std::vector<std::string>& names) {
  if (names.size() == 1) return names.front();
  return std::to_string(names.size()) + " materials";
}

} // namespace

PlotPanel RetentionPanel(std::span<const PlotMaterial> materials) {
  std::optional<double> highest;
  auto reach = [&](double theta) { highest = std::max(highest.value_or(0.1), theta); };
  for (const PlotMaterial& material : materials) {
    if (material.curve) reach(material.curve->theta_s);
    if (material.estimate) reach(material.estimate->theta_s);
    for (const PlotPoint& point : material.points)
      if (point.theta) reach(*point.theta);
  }
  // With nothing to show, the axis of most soils.
  double top = highest ? std::min(1.0, std::ceil(*highest * 10 - 1e-9) / 10) : 0.5;
  return HeadPanel(kRetentionLeft, 0.0, top);
}

ConductivityAxis ConductivityAxisOf(std::span<const PlotMaterial> materials) {
  // Each material that draws here and the Ks it needs for K in cm/s.
  std::vector<std::string> without_ks;
  bool drawn = false;
  bool any_ks = false;
  std::optional<double> highest_ks;
  std::optional<double> highest_measured;
  for (const PlotMaterial& material : materials) {
    bool measured = false;
    for (const PlotPoint& point : material.points) {
      if (!point.conductivity || !(*point.conductivity > 0)) {
        measured = measured || point.conductivity.has_value();
        continue;
      }
      measured = true;
      double log_k = std::log10(*point.conductivity);
      highest_measured = std::max(highest_measured.value_or(log_k), log_k);
    }
    auto take = [&](std::optional<double> ks) {
      if (!ks || !(*ks > 0)) return;
      any_ks = true;
      highest_ks = std::max(highest_ks.value_or(std::log10(*ks)), std::log10(*ks));
    };
    if (material.curve || measured) {
      drawn = true;
      if (!material.saturated_conductivity || !(*material.saturated_conductivity > 0))
        without_ks.push_back(material.name);
      take(material.saturated_conductivity);
    }
    if (material.estimate) {
      drawn = true;
      if (!material.estimate_conductivity || !(*material.estimate_conductivity > 0))
        without_ks.push_back(material.name);
      take(material.estimate_conductivity);
    }
  }
  const double relative_floor = -kConductivityDecades;
  if (!drawn || !without_ks.empty() || !highest_ks) {
    std::string title = "Relative conductivity K/Ks";
    if (drawn && !any_ks)
      title += " (no Ks in the file)";
    else if (drawn)
      title += " (no Ks for " + NamesOrCount(without_ks) + ")";
    return {HeadPanel(kConductivityLeft, relative_floor, 0.0), false, title};
  }
  // A measured point raises the axis by two decades at most: one far above
  // the curves stands at the edge instead of squeezing them.
  double highest = *highest_ks;
  if (highest_measured && *highest_measured > highest)
    highest = std::min(*highest_measured, highest + 2);
  // Within what a double holds with its decades to spare.
  constexpr double kFarthestDecade = 290;
  double top = std::clamp(std::ceil(highest - 1e-9), -kFarthestDecade, kFarthestDecade);
  return {HeadPanel(kConductivityLeft, top - kConductivityDecades, top), true,
          "Hydraulic conductivity K (cm/s)"};
}

bool SameAsEstimate(const PlotMaterial& material, const PlotPanel& retention,
                    const ConductivityAxis& conductivity) {
  if (!material.curve || !material.estimate) return false;
  CurveFunctions own = FunctionsOf(*material.curve, material.saturated_conductivity, conductivity);
  CurveFunctions estimate =
      FunctionsOf(*material.estimate, material.estimate_conductivity, conductivity);
  return WithinAPixel(retention, own.theta, estimate.theta) &&
         WithinAPixel(conductivity.panel, own.conductivity, estimate.conductivity);
}

PixelPoint TrianglePixel(const TexturePoint& texture) {
  double bottom = kPanelTop + 10 + kTriangleHeight;
  return {kTriangleLeft + (texture.silt + texture.clay / 2) / 100 * kPanelSize,
          bottom - texture.clay / 100 * kTriangleHeight};
}

std::size_t LegendEntries(std::span<const PlotMaterial> materials) {
  return EntriesOf(materials, DrawingOf(materials));
}

double DocumentHeight(std::size_t entries) {
  auto rows = (entries + kLegendColumns - 1) / kLegendColumns;
  return kLegendTop + kLegendRow * static_cast<double>(rows) + 20;
}

PlacedPoint PlacePoint(const PlotPanel& panel, double head, double y) {
  double x = head > 0 ? std::log10(head) : panel.x_min;
  bool at_edge =
      head <= 0 || x < panel.x_min || x > panel.x_max || y < panel.y_min || y > panel.y_max;
  x = std::clamp(x, panel.x_min, panel.x_max);
  y = std::clamp(y, panel.y_min, panel.y_max);
  return {{panel.X(x), panel.Y(y)}, at_edge};
}

std::vector<PixelPoint> SampleCurve(const PlotPanel& panel,
                                    const std::function<double(double)>& value) {
  auto at = [&](double x) { return PixelPoint{panel.X(x), panel.Y(value(x))}; };
  std::vector<PixelPoint> points;
  // Bisects a segment until the function at its middle is within the
  // tolerance of the chord's middle; the x of both middles is the same,
  // since x is linear in log10 of the head.
  std::function<void(double, PixelPoint, double, PixelPoint, int)> refine =
      [&](double a, PixelPoint pa, double b, PixelPoint pb, int depth) {
        double mid = (a + b) / 2;
        PixelPoint pm = at(mid);
        if (depth < 30 && std::fabs(pm.y - (pa.y + pb.y) / 2) > kCurveTolerance) {
          refine(a, pa, mid, pm, depth + 1);
          points.push_back(pm);
          refine(mid, pm, b, pb, depth + 1);
        }
      };
  // Start from a few segments per decade, so that no feature hides between
  // two samples that happen to fall on a straight line.
  constexpr int kStart = 64;
  double step = (panel.x_max - panel.x_min) / kStart;
  PixelPoint previous = at(panel.x_min);
  points.push_back(previous);
  for (int i = 1; i <= kStart; ++i) {
    double a = panel.x_min + (i - 1) * step;
    double b = i == kStart ? panel.x_max : panel.x_min + i * step;
    PixelPoint next = at(b);
    refine(a, previous, b, next, 0);
    points.push_back(next);
    previous = next;
  }
  return points;
}

std::string RenderPlot(std::span<const PlotMaterial> materials, const LabUnit* head_unit) {
  const LabUnit& unit = head_unit != nullptr ? *head_unit : *LabUnitNamed("cm", LabQuantity::kHead);
  Drawing drawing = DrawingOf(materials);

  // The triangle's names: the classes' first, then the materials' beside
  // their dots, off the classes'.
  std::vector<PixelPoint> dots;
  std::vector<std::string> names;
  std::vector<std::size_t> dot_materials;
  for (std::size_t i = 0; i < materials.size(); ++i) {
    if (!materials[i].texture) continue;
    dots.push_back(TrianglePixel(*materials[i].texture));
    names.push_back(materials[i].name);
    dot_materials.push_back(i);
  }
  std::vector<ClassLabel> classes = LayOutClasses(dots);
  TriangleNames placed = PlaceMaterialNames(dots, names, classes);
  std::vector<std::optional<std::size_t>> numbers(materials.size());
  for (std::size_t dot = 0; dot < dots.size(); ++dot)
    numbers[dot_materials[dot]] = placed.numbers[dot];

  Svg svg;
  std::string width = Px(kDocumentWidth);
  std::string height = Px(DocumentHeight(EntriesOf(materials, drawing) + drawing.kinds.Count()));
  svg.Raw(R"(<?xml version="1.0" encoding="UTF-8"?>)"
          "\n");
  svg.Add("svg")
      .Attr("xmlns", "http://www.w3.org/2000/svg")
      .Attr("width", width)
      .Attr("height", height)
      .Attr("viewBox", "0 0 " + width + " " + height)
      .Attr("font-family", kFontFamily)
      .Open();
  svg.Add("rect").Attr("width", width).Attr("height", height).Attr("fill", "white").End();

  DrawRetentionAxes(svg, drawing.retention, unit);
  DrawConductivityAxes(svg, drawing.conductivity, unit);
  DrawNoCurves(svg, materials, drawing);
  DrawTriangle(svg, classes);
  std::size_t legend = 0;
  for (std::size_t i = 0; i < materials.size(); ++i)
    DrawMaterial(svg, materials[i], i, drawing, numbers[i], legend);
  DrawNames(svg, placed, dot_materials);
  DrawPointLegend(svg, legend, drawing.kinds);
  svg.Raw("</svg>\n");
  return svg.Take();
}

} // namespace soil::tool
