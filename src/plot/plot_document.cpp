#include "plot/plot_document.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "plot/svg_text.h"
#include "plot/triangle_layout.h"

namespace soil::tool {

namespace {

// The layout, in pixels: three panels side by side, the legend below them.
constexpr double kPanelTop = 60;
constexpr double kPanelSize = 400;
constexpr double kRetentionLeft = 80;
constexpr double kConductivityLeft = 580;
constexpr double kTriangleLeft = 1060;
constexpr double kLegendTop = 540;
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

// The frame of a panel, its head axis in decades, its title and axis labels.
void DrawHeadAxis(Svg& svg, const PlotPanel& panel, std::string_view title,
                  std::string_view y_label) {
  double bottom = panel.top + panel.height;
  for (int decade = static_cast<int>(panel.x_min); decade <= static_cast<int>(panel.x_max);
       ++decade) {
    double x = panel.X(decade);
    svg.Line({x, panel.top}, {x, bottom}, kGridStyle);
    svg.Line({x, bottom}, {x, bottom + 5}, kAxisStyle);
    svg.Text({x, bottom + 20}, Decade(decade), kTickText);
  }
  svg.Add("rect")
      .Attr("x", panel.left)
      .Attr("y", panel.top)
      .Attr("width", panel.width)
      .Attr("height", panel.height)
      .Style(R"(fill="none" stroke="#333333" stroke-width="1")")
      .End();
  svg.Text({panel.left + panel.width / 2, panel.top - 20}, title, kTitleText);
  svg.Text({panel.left + panel.width / 2, bottom + 42}, "Suction head h (cm)", kLabelText);
  PixelPoint at{panel.left - 50, panel.top + panel.height / 2};
  svg.Add("text")
      .Attr("x", at.x)
      .Attr("y", at.y)
      .Style(kLabelText)
      .Attr("transform", "rotate(-90 " + Px(at.x) + " " + Px(at.y) + ")")
      .End(y_label);
}

void DrawRetentionAxes(Svg& svg, const PlotPanel& panel) {
  DrawHeadAxis(svg, panel, "Water retention (van Genuchten)",
               "Water content \xCE\xB8 (cm\xC2\xB3/cm\xC2\xB3)");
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

void DrawConductivityAxes(Svg& svg, const PlotPanel& panel) {
  DrawHeadAxis(svg, panel, "Relative hydraulic conductivity (Mualem)",
               "Relative conductivity K/Ks");
  for (int decade = static_cast<int>(panel.y_min); decade <= 0; decade += 2) {
    double y = panel.Y(decade);
    if (decade > panel.y_min && decade < 0)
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
  for (int k = 10; k < 100; k += 10) {
    double p = k;
    PixelPoint clay = TrianglePixel({100 - p, 0, p});
    svg.Line(clay, {clay.x - 6, clay.y}, kAxisStyle);
    PixelPoint silt = TrianglePixel({0, p, 100 - p});
    svg.Line(silt, {silt.x + 6, silt.y}, kAxisStyle);
    PixelPoint sand = TrianglePixel({p, 100 - p, 0});
    svg.Line(sand, {sand.x, sand.y + 6}, kAxisStyle);
  }
  for (const FrameText& text : TriangleFrameTexts())
    svg.Add("text")
        .Attr("x", text.at.x)
        .Attr("y", text.at.y)
        .Attr("font-size", text.font_size)
        .Attr("text-anchor", text.anchor)
        .End(XmlText(text.text));
  PixelPoint top = TrianglePixel({0, 0, 100});
  svg.Text({top.x, kPanelTop - 20}, "USDA texture triangle", kTitleText);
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

// Each measured point of a material where it stands, with its panel's name.
void ForEachPoint(const PlotMaterial& material, const PlotPanel& retention,
                  const PlotPanel& conductivity,
                  const std::function<void(const PlacedPoint&, std::string_view)>& visit) {
  for (const PlotPoint& point : material.points) {
    if (point.theta) visit(PlacePoint(retention, point.head, *point.theta), "retention");
    if (point.relative_conductivity) {
      double y = *point.relative_conductivity > 0 ? std::log10(*point.relative_conductivity)
                                                  : conductivity.y_min - 1;
      visit(PlacePoint(conductivity, point.head, y), "conductivity");
    }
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
                   const PlotPanel& conductivity) {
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

// A retention and a conductivity curve in `style`, of the classes
// "retention" and "conductivity" with `suffix` after them.
void DrawCurves(Svg& svg, const VanGenuchten& curve, std::string_view suffix,
                const std::string& index, const MaterialStyle& style, const PlotPanel& retention,
                const PlotPanel& conductivity) {
  DrawCurve(
      svg, "retention" + std::string(suffix), index, style,
      SampleCurve(retention, [&](double x) { return WaterContent(curve, std::pow(10.0, x)); }));
  std::vector<PixelPoint> kr = SampleCurve(conductivity, [&](double x) {
    double k = RelativeConductivity(curve, std::pow(10.0, x));
    return std::max(std::log10(k), conductivity.y_min);
  });
  // Clipped below: the curve ends where it reaches the panel's floor.
  double floor = conductivity.Y(conductivity.y_min) - 1e-9;
  auto first_floor =
      std::find_if(kr.begin(), kr.end(), [&](const PixelPoint& p) { return p.y >= floor; });
  if (first_floor != kr.end()) kr.erase(first_floor + 1, kr.end());
  DrawCurve(svg, "conductivity" + std::string(suffix), index, style, kr);
}

// The legend's entry in slot `slot`: the curve's line, with the points'
// marker on it where `marker`, and the text.
void DrawLegendEntry(Svg& svg, std::size_t slot, const MaterialStyle& style, bool marker,
                     const std::string& text) {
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
  svg.Text({at.x + 30, at.y}, text, R"(font-size="12")");
}

// A material's curves and its estimate's, its measured points, its point
// in the triangle with its name where PlaceMaterialNames put it, and its
// lines of the legend, from slot `legend` on.
void DrawMaterial(Svg& svg, const PlotMaterial& material, std::size_t i, const PlotPanel& retention,
                  const PlotPanel& conductivity, const std::optional<TextBox>& name_box,
                  std::size_t& legend) {
  MaterialStyle style = StyleOf(i);
  MaterialStyle estimate_style = style;
  estimate_style.dash = kEstimateDashes;
  std::string name = XmlText(material.name);
  std::string index = std::to_string(i);
  if (material.curve) DrawCurves(svg, *material.curve, "", index, style, retention, conductivity);
  if (material.estimate)
    DrawCurves(svg, *material.estimate, "-estimate", index, estimate_style, retention,
               conductivity);
  ForEachPoint(material, retention, conductivity,
               [&](const PlacedPoint& placed, std::string_view panel) {
                 DrawPoint(svg, placed, panel, index, style);
               });
  if (material.texture) {
    AddMarker(svg, style.marker, TrianglePixel(*material.texture), kTextureDotRadius)
        .Attr("class", "texture")
        .Attr("data-material", index)
        .Attr("fill", style.color)
        .Style(R"(stroke="black" stroke-width="0.5")")
        .End();
    if (name_box) {
      PixelPoint at = Baseline(*name_box, kMaterialFontSize);
      svg.Text(at, name, R"(font-size="10" text-anchor="middle")");
    }
  }
  DrawLegendEntry(svg, legend++, style, true, name);
  if (material.estimate)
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

} // namespace

PlotPanel RetentionPanel(std::span<const PlotMaterial> materials) {
  double highest = 0.1;
  for (const PlotMaterial& material : materials) {
    if (material.curve) highest = std::max(highest, material.curve->theta_s);
    if (material.estimate) highest = std::max(highest, material.estimate->theta_s);
    for (const PlotPoint& point : material.points)
      if (point.theta) highest = std::max(highest, *point.theta);
  }
  double top = std::min(1.0, std::ceil(highest * 10 - 1e-9) / 10);
  return HeadPanel(kRetentionLeft, 0.0, top);
}

PlotPanel ConductivityPanel() {
  return HeadPanel(kConductivityLeft, std::log10(kLowestConductivity), 0.0);
}

PixelPoint TrianglePixel(const TexturePoint& texture) {
  double bottom = kPanelTop + 10 + kTriangleHeight;
  return {kTriangleLeft + (texture.silt + texture.clay / 2) / 100 * kPanelSize,
          bottom - texture.clay / 100 * kTriangleHeight};
}

std::size_t LegendEntries(std::span<const PlotMaterial> materials) {
  std::size_t entries = materials.size();
  for (const PlotMaterial& material : materials)
    if (material.estimate) ++entries;
  return entries;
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

std::string RenderPlot(std::span<const PlotMaterial> materials) {
  PlotPanel retention = RetentionPanel(materials);
  PlotPanel conductivity = ConductivityPanel();
  PointKinds kinds = KindsOf(materials, retention, conductivity);

  // The triangle's names: the classes' first, then the materials' beside
  // their dots, off the classes'.
  std::vector<PixelPoint> dots;
  std::vector<double> widths;
  for (const PlotMaterial& material : materials) {
    if (!material.texture) continue;
    dots.push_back(TrianglePixel(*material.texture));
    widths.push_back(TextWidth(material.name, kMaterialFontSize));
  }
  std::vector<ClassLabel> classes = LayOutClasses(dots);
  std::vector<TextBox> names = PlaceMaterialNames(dots, widths, classes);

  Svg svg;
  std::string width = Px(kDocumentWidth);
  std::string height = Px(DocumentHeight(LegendEntries(materials) + kinds.Count()));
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

  DrawRetentionAxes(svg, retention);
  DrawConductivityAxes(svg, conductivity);
  DrawTriangle(svg, classes);
  std::size_t named = 0;
  std::size_t legend = 0;
  for (std::size_t i = 0; i < materials.size(); ++i) {
    std::optional<TextBox> name;
    if (materials[i].texture) name = names[named++];
    DrawMaterial(svg, materials[i], i, retention, conductivity, name, legend);
  }
  DrawPointLegend(svg, legend, kinds);
  svg.Raw("</svg>\n");
  return svg.Take();
}

} // namespace soil::tool
