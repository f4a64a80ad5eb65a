#include "tool/plot_document.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "tool/svg_text.h"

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

// Ten colours that stay apart (the "Tableau 10" palette), then hues a
// golden angle apart.
constexpr std::array<const char*, 10> kPalette = {"#4e79a7", "#f28e2b", "#e15759", "#76b7b2",
                                                  "#59a14f", "#edc948", "#b07aa1", "#ff9da7",
                                                  "#9c755f", "#bab0ac"};

std::string Color(std::size_t index) {
  if (index < kPalette.size()) return kPalette[index];
  double hue = std::fmod(static_cast<double>(index) * 137.50776405, 360.0);
  // HSL with saturation 0.65 and lightness 0.45, as RGB.
  double chroma = (1 - std::fabs(2 * 0.45 - 1)) * 0.65;
  double h = hue / 60;
  double x = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  std::array<double, 3> rgb{};
  switch (static_cast<int>(h)) {
  case 0:
    rgb = {chroma, x, 0};
    break;
  case 1:
    rgb = {x, chroma, 0};
    break;
  case 2:
    rgb = {0, chroma, x};
    break;
  case 3:
    rgb = {0, x, chroma};
    break;
  case 4:
    rgb = {x, 0, chroma};
    break;
  default:
    rgb = {chroma, 0, x};
    break;
  }
  double m = 0.45 - chroma / 2;
  std::array<char, 8> hex{};
  std::snprintf(hex.data(), hex.size(), "#%02x%02x%02x",
                static_cast<unsigned>(std::lround((rgb[0] + m) * 255)),
                static_cast<unsigned>(std::lround((rgb[1] + m) * 255)),
                static_cast<unsigned>(std::lround((rgb[2] + m) * 255)));
  return hex.data();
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

void DrawTriangle(Svg& svg) {
  // The classes' regions, each cut out of the triangle by its inequalities.
  for (const TextureClassRow& row : TextureClasses()) {
    std::vector<TexturePoint> largest;
    for (TextureRegion region : row.union_of) {
      std::vector<TexturePoint> polygon = RegionPolygon(region);
      if (polygon.empty()) continue;
      std::vector<PixelPoint> pixels;
      pixels.reserve(polygon.size());
      for (const TexturePoint& corner : polygon)
        pixels.push_back(TrianglePixel(corner));
      svg.Add("polygon")
          .Style(R"(class="texture-class" fill="#f7f4ec" stroke="#777777" stroke-width="1")")
          .Points(pixels)
          .End();
      if (PolygonArea(polygon) > PolygonArea(largest)) largest = polygon;
    }
    PixelPoint label = TrianglePixel(PolygonCentroid(largest));
    svg.Text({label.x, label.y + 3}, XmlText(row.name),
             R"(font-size="10" fill="#555555" text-anchor="middle")");
  }
  // Ticks every 10 %, on the side each axis is read from.
  for (int k = 10; k < 100; k += 10) {
    double p = k;
    PixelPoint clay = TrianglePixel({100 - p, 0, p});
    svg.Line(clay, {clay.x - 6, clay.y}, kAxisStyle);
    svg.Text({clay.x - 9, clay.y + 4}, std::to_string(k), R"(font-size="10" text-anchor="end")");
    PixelPoint silt = TrianglePixel({0, p, 100 - p});
    svg.Line(silt, {silt.x + 6, silt.y}, kAxisStyle);
    svg.Text({silt.x + 9, silt.y + 4}, std::to_string(k), R"(font-size="10" text-anchor="start")");
    PixelPoint sand = TrianglePixel({p, 100 - p, 0});
    svg.Line(sand, {sand.x, sand.y + 6}, kAxisStyle);
    svg.Text({sand.x, sand.y + 18}, std::to_string(k), kTickText);
  }
  PixelPoint top = TrianglePixel({0, 0, 100});
  svg.Text({top.x, kPanelTop - 20}, "USDA texture triangle", kTitleText);
  PixelPoint left = TrianglePixel({50, 0, 50});
  svg.Text({left.x - 40, left.y}, "Clay (%)", R"(font-size="12" text-anchor="end")");
  PixelPoint right = TrianglePixel({0, 50, 50});
  svg.Text({right.x + 40, right.y}, "Silt (%)", R"(font-size="12" text-anchor="start")");
  PixelPoint bottom = TrianglePixel({50, 50, 0});
  svg.Text({bottom.x, bottom.y + 40}, "Sand (%)", kLabelText);
}

// A measured point: a dot, or a hollow diamond where the point is drawn at
// the edge of its panel.
void DrawPoint(Svg& svg, const PlacedPoint& placed, std::string_view panel,
               const std::string& index, const std::string& color) {
  const PixelPoint& at = placed.at;
  if (placed.at_edge) {
    svg.Add("path")
        .Attr("class", std::string(panel) + "-point")
        .Attr("data-material", index)
        .Attr("data-edge", "1")
        .Attr("d", "M" + Px(at.x) + " " + Px(at.y - 4) + " l4 4 l-4 4 l-4 -4 z")
        .Style(R"(fill="white" stroke-width="1.2")")
        .Attr("stroke", color)
        .End();
  } else {
    svg.Add("circle")
        .Attr("class", std::string(panel) + "-point")
        .Attr("data-material", index)
        .Attr("data-edge", "0")
        .Attr("cx", at.x)
        .Attr("cy", at.y)
        .Attr("r", "2.5")
        .Attr("fill", color)
        .End();
  }
}

// The dash pattern of an estimate's curves.
constexpr std::string_view kEstimateDashes = "6 4";

// A retention and a conductivity curve in `color`, of class `kind` (and
// "-estimate" after it for an estimate's, dashed).
void DrawCurves(Svg& svg, const VanGenuchten& curve, bool estimate, const std::string& index,
                const std::string& color, const PlotPanel& retention,
                const PlotPanel& conductivity) {
  std::string_view suffix = estimate ? "-estimate" : "";
  auto line = [&](std::string_view kind, const std::vector<PixelPoint>& points) {
    Svg::Element element = svg.Add("polyline");
    element.Attr("class", std::string(kind) + std::string(suffix))
        .Attr("data-material", index)
        .Style(R"(fill="none" stroke-width="1.5")")
        .Attr("stroke", color);
    if (estimate) element.Attr("stroke-dasharray", kEstimateDashes);
    element.Points(points).End();
  };
  line("retention",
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
  line("conductivity", kr);
}

// The legend's entry in slot `slot`, row by row: a line in the colour
// (dashed for an estimate) and the text.
void DrawLegendEntry(Svg& svg, std::size_t slot, const std::string& color, bool estimate,
                     const std::string& text) {
  std::size_t column = slot % kLegendColumns;
  std::size_t row = slot / kLegendColumns;
  double x = 80 + static_cast<double>(column) * kLegendColumn;
  double y = kLegendTop + static_cast<double>(row) * kLegendRow;
  std::string style = R"(stroke-width="3" stroke=")" + color + "\"";
  if (estimate) style += R"( stroke-dasharray=")" + std::string(kEstimateDashes) + "\"";
  svg.Line({x, y - 4}, {x + 24, y - 4}, style);
  svg.Text({x + 30, y}, text, R"(font-size="12")");
}

// A material's curves, its estimate's, its measured points, its point in
// the triangle and its lines of the legend, from slot `legend` on.
void DrawMaterial(Svg& svg, const PlotMaterial& material, std::size_t i, const PlotPanel& retention,
                  const PlotPanel& conductivity, std::size_t& legend) {
  std::string color = Color(i);
  std::string name = XmlText(material.name);
  std::string index = std::to_string(i);
  if (material.curve)
    DrawCurves(svg, *material.curve, false, index, color, retention, conductivity);
  if (material.estimate)
    DrawCurves(svg, *material.estimate, true, index, color, retention, conductivity);
  for (const PlotPoint& point : material.points) {
    if (point.theta)
      DrawPoint(svg, PlacePoint(retention, point.head, *point.theta), "retention", index, color);
    if (point.relative_conductivity) {
      double y = *point.relative_conductivity > 0 ? std::log10(*point.relative_conductivity)
                                                  : conductivity.y_min - 1;
      DrawPoint(svg, PlacePoint(conductivity, point.head, y), "conductivity", index, color);
    }
  }
  if (material.texture) {
    PixelPoint at = TrianglePixel(*material.texture);
    svg.Add("circle")
        .Attr("class", "texture")
        .Attr("data-material", index)
        .Attr("cx", at.x)
        .Attr("cy", at.y)
        .Attr("r", "4")
        .Attr("fill", color)
        .Style(R"(stroke="black" stroke-width="0.5")")
        .End();
    svg.Text({at.x + 6, at.y - 5}, name, R"(font-size="10")");
  }
  DrawLegendEntry(svg, legend++, color, false, name);
  if (material.estimate)
    DrawLegendEntry(svg, legend++, color, true, name + " (Rosetta 3 estimate)");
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
  return {kRetentionLeft,           kPanelTop, kPanelSize, kPanelSize, std::log10(kLowestHead),
          std::log10(kHighestHead), 0.0,       top};
}

PlotPanel ConductivityPanel() {
  return {kConductivityLeft,
          kPanelTop,
          kPanelSize,
          kPanelSize,
          std::log10(kLowestHead),
          std::log10(kHighestHead),
          std::log10(kLowestConductivity),
          0.0};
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
  Svg svg;
  std::string width = Px(kDocumentWidth);
  std::string height = Px(DocumentHeight(LegendEntries(materials)));
  svg.Raw(R"(<?xml version="1.0" encoding="UTF-8"?>)"
          "\n");
  svg.Add("svg")
      .Attr("xmlns", "http://www.w3.org/2000/svg")
      .Attr("width", width)
      .Attr("height", height)
      .Attr("viewBox", "0 0 " + width + " " + height)
      .Attr("font-family", "DejaVu Sans, Arial, sans-serif")
      .Open();
  svg.Add("rect").Attr("width", width).Attr("height", height).Attr("fill", "white").End();

  PlotPanel retention = RetentionPanel(materials);
  PlotPanel conductivity = ConductivityPanel();
  DrawRetentionAxes(svg, retention);
  DrawConductivityAxes(svg, conductivity);
  DrawTriangle(svg);
  std::size_t legend = 0;
  for (std::size_t i = 0; i < materials.size(); ++i)
    DrawMaterial(svg, materials[i], i, retention, conductivity, legend);
  svg.Raw("</svg>\n");
  return svg.Take();
}

} // namespace soil::tool
