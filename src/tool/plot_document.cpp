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
constexpr int kLegendColumns = 6;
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

// The name as shown: without the blanks the file pads it with.
std::string ShownName(const std::string& name) {
  std::size_t end = name.find_last_not_of(' ');
  return XmlText(end == std::string::npos ? std::string() : name.substr(0, end + 1));
}

class Svg {
public:
  void Raw(std::string_view text) { out_ += text; }

  void Line(PixelPoint a, PixelPoint b, std::string_view style) {
    out_ += "<line x1=\"" + Px(a.x) + "\" y1=\"" + Px(a.y) + "\" x2=\"" + Px(b.x) + "\" y2=\"" +
            Px(b.y) + "\" " + std::string(style) + "/>\n";
  }

  void Text(PixelPoint at, std::string_view escaped, std::string_view style) {
    out_ += "<text x=\"" + Px(at.x) + "\" y=\"" + Px(at.y) + "\" " + std::string(style) + ">" +
            std::string(escaped) + "</text>\n";
  }

  void Polyline(const std::vector<PixelPoint>& points, std::string_view attributes) {
    Shape("polyline", points, attributes);
  }

  void Polygon(const std::vector<PixelPoint>& points, std::string_view attributes) {
    Shape("polygon", points, attributes);
  }

  std::string Take() { return std::move(out_); }

private:
  void Shape(std::string_view tag, const std::vector<PixelPoint>& points,
             std::string_view attributes) {
    out_ += "<" + std::string(tag) + " " + std::string(attributes) + " points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (i > 0) out_ += ' ';
      out_ += Px(points[i].x) + "," + Px(points[i].y);
    }
    out_ += "\"/>\n";
  }

  std::string out_;
};

constexpr std::string_view kAxisStyle = "stroke=\"#333333\" stroke-width=\"1\"";
constexpr std::string_view kGridStyle = "stroke=\"#dddddd\" stroke-width=\"1\"";
constexpr std::string_view kTickText = "font-size=\"11\" text-anchor=\"middle\"";
constexpr std::string_view kTitleText =
    "font-size=\"14\" font-weight=\"bold\" text-anchor=\"middle\"";
constexpr std::string_view kLabelText = "font-size=\"12\" text-anchor=\"middle\"";

// "10" with the exponent raised: the label of a decade.
std::string Decade(int exponent) {
  return "10<tspan dy=\"-5\" font-size=\"9\">" + std::to_string(exponent) + "</tspan>";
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
  svg.Raw("<rect x=\"" + Px(panel.left) + "\" y=\"" + Px(panel.top) + "\" width=\"" +
          Px(panel.width) + "\" height=\"" + Px(panel.height) +
          "\" fill=\"none\" stroke=\"#333333\" stroke-width=\"1\"/>\n");
  svg.Text({panel.left + panel.width / 2, panel.top - 20}, title, kTitleText);
  svg.Text({panel.left + panel.width / 2, bottom + 42}, "Suction head h (cm)", kLabelText);
  PixelPoint y_label_at{panel.left - 50, panel.top + panel.height / 2};
  svg.Raw("<text x=\"" + Px(y_label_at.x) + "\" y=\"" + Px(y_label_at.y) + "\" " +
          std::string(kLabelText) + " transform=\"rotate(-90 " + Px(y_label_at.x) + " " +
          Px(y_label_at.y) + ")\">" + std::string(y_label) + "</text>\n");
}

void DrawRetentionAxes(Svg& svg, const PlotPanel& panel) {
  DrawHeadAxis(svg, panel, "Water retention (van Genuchten)",
               "Water content \xCE\xB8 (cm\xC2\xB3/cm\xC2\xB3)");
  int tenths = static_cast<int>(std::lround(panel.y_max * 10));
  for (int k = 0; k <= tenths; ++k) {
    double y = panel.Y(k / 10.0);
    if (k > 0 && k < tenths) svg.Line({panel.left, y}, {panel.left + panel.width, y}, kGridStyle);
    svg.Line({panel.left - 5, y}, {panel.left, y}, kAxisStyle);
    char label[8];
    std::snprintf(label, sizeof label, "%.1f", k / 10.0);
    svg.Text({panel.left - 8, y + 4}, label, "font-size=\"11\" text-anchor=\"end\"");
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
    svg.Text({panel.left - 8, y + 4}, Decade(decade), "font-size=\"11\" text-anchor=\"end\"");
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
      for (const TexturePoint& corner : polygon)
        pixels.push_back(TrianglePixel(corner));
      svg.Polygon(pixels, "class=\"texture-class\" fill=\"#f7f4ec\" stroke=\"#777777\" "
                          "stroke-width=\"1\"");
      if (PolygonArea(polygon) > PolygonArea(largest)) largest = polygon;
    }
    PixelPoint label = TrianglePixel(PolygonCentroid(largest));
    svg.Text({label.x, label.y + 3}, XmlText(row.name),
             "font-size=\"10\" fill=\"#555555\" text-anchor=\"middle\"");
  }
  // Ticks every 10 %, on the side each axis is read from.
  for (int k = 10; k < 100; k += 10) {
    double p = k;
    PixelPoint clay = TrianglePixel({100 - p, 0, p});
    svg.Line(clay, {clay.x - 6, clay.y}, kAxisStyle);
    svg.Text({clay.x - 9, clay.y + 4}, std::to_string(k), "font-size=\"10\" text-anchor=\"end\"");
    PixelPoint silt = TrianglePixel({0, p, 100 - p});
    svg.Line(silt, {silt.x + 6, silt.y}, kAxisStyle);
    svg.Text({silt.x + 9, silt.y + 4}, std::to_string(k), "font-size=\"10\" text-anchor=\"start\"");
    PixelPoint sand = TrianglePixel({p, 100 - p, 0});
    svg.Line(sand, {sand.x, sand.y + 6}, kAxisStyle);
    svg.Text({sand.x, sand.y + 18}, std::to_string(k), kTickText);
  }
  PixelPoint top = TrianglePixel({0, 0, 100});
  svg.Text({top.x, kPanelTop - 20}, "USDA texture triangle", kTitleText);
  PixelPoint left = TrianglePixel({50, 0, 50});
  svg.Text({left.x - 40, left.y}, "Clay (%)", "font-size=\"12\" text-anchor=\"end\"");
  PixelPoint right = TrianglePixel({0, 50, 50});
  svg.Text({right.x + 40, right.y}, "Silt (%)", "font-size=\"12\" text-anchor=\"start\"");
  PixelPoint bottom = TrianglePixel({50, 50, 0});
  svg.Text({bottom.x, bottom.y + 40}, "Sand (%)", kLabelText);
}

} // namespace

PlotPanel RetentionPanel(std::span<const PlotMaterial> materials) {
  double highest = 0.1;
  for (const PlotMaterial& material : materials) {
    if (material.curve) highest = std::max(highest, material.curve->theta_s);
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

double DocumentHeight(std::size_t materials) {
  auto rows = (materials + kLegendColumns - 1) / kLegendColumns;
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
  std::string height = Px(DocumentHeight(materials.size()));
  svg.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  svg.Raw("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
          "\" viewBox=\"0 0 " + width + " " + height +
          "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n");
  svg.Raw("<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"white\"/>\n");

  PlotPanel retention = RetentionPanel(materials);
  PlotPanel conductivity = ConductivityPanel();
  DrawRetentionAxes(svg, retention);
  DrawConductivityAxes(svg, conductivity);
  DrawTriangle(svg);

  for (std::size_t i = 0; i < materials.size(); ++i) {
    const PlotMaterial& material = materials[i];
    std::string color = Color(i);
    std::string name = ShownName(material.name);
    std::string index = std::to_string(i);
    if (material.curve) {
      const VanGenuchten& curve = *material.curve;
      svg.Polyline(
          SampleCurve(retention, [&](double x) { return WaterContent(curve, std::pow(10.0, x)); }),
          "class=\"retention\" data-material=\"" + index +
              "\" fill=\"none\" stroke-width=\"1.5\" stroke=\"" + color + "\"");
      std::vector<PixelPoint> kr = SampleCurve(conductivity, [&](double x) {
        double k = RelativeConductivity(curve, std::pow(10.0, x));
        return std::max(std::log10(k), conductivity.y_min);
      });
      // Clipped below: the curve ends where it reaches the panel's floor.
      double floor = conductivity.Y(conductivity.y_min) - 1e-9;
      auto first_floor =
          std::find_if(kr.begin(), kr.end(), [&](const PixelPoint& p) { return p.y >= floor; });
      if (first_floor != kr.end()) kr.erase(first_floor + 1, kr.end());
      svg.Polyline(kr, "class=\"conductivity\" data-material=\"" + index +
                           "\" fill=\"none\" stroke-width=\"1.5\" stroke=\"" + color + "\"");
    }
    // The measured points: a dot, or a hollow diamond where the point is
    // drawn at the edge of its panel.
    auto draw_point = [&](const PlacedPoint& placed, std::string_view panel) {
      std::string x = Px(placed.at.x);
      std::string y = Px(placed.at.y);
      std::string common = "class=\"" + std::string(panel) + "-point\" data-material=\"" + index +
                           "\" data-edge=\"" + (placed.at_edge ? "1" : "0") + "\" ";
      if (placed.at_edge) {
        svg.Raw("<path " + common + "d=\"M" + Px(placed.at.x) + " " + Px(placed.at.y - 4) +
                " l4 4 " + "l-4 4 l-4 -4 z\" fill=\"white\" stroke-width=\"1.2\" stroke=\"" +
                color + "\"/>\n");
      } else {
        svg.Raw("<circle " + common + "cx=\"" + x + "\" cy=\"" + y + "\" r=\"2.5\" fill=\"" +
                color + "\"/>\n");
      }
    };
    for (const PlotPoint& point : material.points) {
      if (point.theta) draw_point(PlacePoint(retention, point.head, *point.theta), "retention");
      if (point.relative_conductivity) {
        double y = *point.relative_conductivity > 0 ? std::log10(*point.relative_conductivity)
                                                    : conductivity.y_min - 1;
        draw_point(PlacePoint(conductivity, point.head, y), "conductivity");
      }
    }
    if (material.texture) {
      PixelPoint at = TrianglePixel(*material.texture);
      svg.Raw("<circle class=\"texture\" data-material=\"" + index + "\" cx=\"" + Px(at.x) +
              "\" cy=\"" + Px(at.y) + "\" r=\"4\" fill=\"" + color +
              "\" stroke=\"black\" stroke-width=\"0.5\"/>\n");
      svg.Text({at.x + 6, at.y - 5}, name, "font-size=\"10\"");
    }
    // The legend, row by row.
    double x = 80 + static_cast<double>(i % kLegendColumns) * kLegendColumn;
    double y = kLegendTop + static_cast<double>(i / kLegendColumns) * kLegendRow;
    svg.Line({x, y - 4}, {x + 24, y - 4}, "stroke-width=\"3\" stroke=\"" + color + "\"");
    svg.Text({x + 30, y}, name, "font-size=\"12\"");
  }
  svg.Raw("</svg>\n");
  return svg.Take();
}

} // namespace soil::tool
