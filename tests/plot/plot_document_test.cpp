// The picture: its curves against the formulas they draw, at the points
// drawn and between them, and the names as XML can hold them.
#include "plot/plot_document.h"

#include <cmath>
#include <regex>

#include <gtest/gtest.h>

#include "plot/svg_text.h"
#include "science/lab_units.h"

namespace soil::tool {
namespace {

const VanGenuchten kCurves[] = {
    {0.026, 0.408, 1.0 / 2310, 1.5}, // the silty sand example
    {0.045, 0.43, 0.145, 2.68},      // sand
    {0.068, 0.38, 0.008, 1.09},      // clay
    {0.0, 1.0, 1.0, 8.0},            // a steep curve
};

// Each point, and each segment's middle, within a pixel of the function.
void ExpectWithinAPixel(const PlotPanel& panel, const std::vector<PixelPoint>& points,
                        const std::function<double(double)>& value) {
  ASSERT_GE(points.size(), 2U);
  EXPECT_DOUBLE_EQ(points.front().x, panel.left);
  EXPECT_DOUBLE_EQ(points.back().x, panel.left + panel.width);
  for (std::size_t i = 0; i < points.size(); ++i) {
    double truth = panel.Y(value(panel.DataX(points[i].x)));
    EXPECT_NEAR(points[i].y, truth, 1e-9) << i;
    if (i == 0) continue;
    EXPECT_GT(points[i].x, points[i - 1].x);
    double mid_x = (points[i].x + points[i - 1].x) / 2;
    double mid_truth = panel.Y(value(panel.DataX(mid_x)));
    EXPECT_LE(std::fabs((points[i].y + points[i - 1].y) / 2 - mid_truth), 1.0) << i;
  }
}

TEST(SampleCurve, RetentionAndConductivityWithinAPixel) {
  std::vector<PlotMaterial> materials;
  for (const VanGenuchten& curve : kCurves)
    materials.push_back({"X", curve, std::nullopt});
  PlotPanel retention = RetentionPanel(materials);
  EXPECT_DOUBLE_EQ(retention.y_max, 1.0);
  PlotPanel conductivity = ConductivityAxisOf(materials).panel;
  for (const VanGenuchten& curve : kCurves) {
    auto theta = [&](double x) { return WaterContent(curve, std::pow(10.0, x)); };
    ExpectWithinAPixel(retention, SampleCurve(retention, theta), theta);
    auto kr = [&](double x) {
      return std::max(std::log10(RelativeConductivity(curve, std::pow(10.0, x))), -12.0);
    };
    ExpectWithinAPixel(conductivity, SampleCurve(conductivity, kr), kr);
  }
}

TEST(SampleCurve, PointsAtSampledHeadsMatchTheFormula) {
  // theta(h) = theta_r + (theta_s - theta_r) / (1 + (alpha h)^n)^m, written out.
  const VanGenuchten& c = kCurves[0];
  std::vector<PlotMaterial> one = {{"SM01", c, std::nullopt}};
  PlotPanel panel = RetentionPanel(one);
  EXPECT_DOUBLE_EQ(panel.y_max, 0.5);
  for (double h : {0.1, 1.0, 33.0, 330.0, 2310.0, 15000.0, 1e7}) {
    double m = 1 - 1 / c.n;
    double expected =
        c.theta_r + (c.theta_s - c.theta_r) / std::pow(1 + std::pow(c.alpha * h, c.n), m);
    EXPECT_NEAR(WaterContent(c, h), expected, 1e-12) << h;
  }
}

TEST(RenderPlot, ConductivityEndsAtItsFloor) {
  std::vector<PlotMaterial> one = {{"CLAY", kCurves[2], std::nullopt}};
  std::string svg = RenderPlot(one);
  std::smatch match;
  ASSERT_TRUE(
      std::regex_search(svg, match, std::regex("class=\"conductivity\"[^>]*points=\"([^\"]*)\"")));
  std::string points = match[1];
  // The last point stands on the floor, and no other does.
  PlotPanel panel = ConductivityAxisOf(one).panel;
  std::string floor = "," + Px(panel.top + panel.height);
  EXPECT_TRUE(points.ends_with(floor)) << points.substr(points.size() - 40);
  EXPECT_EQ(points.find(floor + " "), std::string::npos);
}

TEST(RenderPlot, OneElementOfEachKindPerMaterial) {
  std::vector<PlotMaterial> materials = {
      {"SM01", kCurves[0], TexturePoint{82, 12, 6}},
      {"NOCU", std::nullopt, TexturePoint{20, 20, 60}},
      {"NOTX", kCurves[1], std::nullopt},
  };
  std::string svg = RenderPlot(materials);
  auto count = [&](const std::string& pattern) {
    std::regex re(pattern);
    return std::distance(std::sregex_iterator(svg.begin(), svg.end(), re), std::sregex_iterator());
  };
  EXPECT_EQ(count("class=\"retention\""), 2);
  EXPECT_EQ(count("class=\"conductivity\""), 2);
  EXPECT_EQ(count("class=\"texture\""), 2);
  // One region and one name per class: sandy loam and silt loam, each the
  // union of two regions, drawn as one.
  EXPECT_EQ(count("class=\"texture-class\""), 12);
  EXPECT_EQ(count("class=\"texture-label\""), 12);
  for (const TextureClassRow& row : TextureClasses())
    EXPECT_EQ(count("class=\"texture-label\"[^>]*>" + std::string(row.name) + "</text>"), 1)
        << row.name;
  // No measured points: no legend entries for them.
  EXPECT_EQ(count("class=\"legend-point\""), 0);
  EXPECT_EQ(count("class=\"legend-edge-point\""), 0);
  EXPECT_NE(svg.find("height=\"" + Px(DocumentHeight(3)) + "\""), std::string::npos);
  EXPECT_GT(DocumentHeight(50), DocumentHeight(3));
}

// The legend has an entry for the measured points and one for those drawn
// at an axis's edge, each when the document holds such points.
TEST(RenderPlot, LegendEntriesForTheKindsOfPoint) {
  struct Case {
    std::vector<PlotPoint> points;
    int inside;
    int at_edge;
  };
  const Case cases[] = {
      {{{100, 0.3, std::nullopt}}, 1, 0},
      {{{0, 0.4, std::nullopt}}, 0, 1},    // saturation: the left edge
      {{{1000, std::nullopt, 0.0}}, 0, 1}, // K = 0: below the floor
      {{{0, 0.4, 1e-3}, {100, 0.3, 1e-6}}, 1, 1},
  };
  for (const Case& c : cases) {
    std::vector<PlotMaterial> one = {
        {"SM01", kCurves[0], TexturePoint{82, 12, 6}, c.points, std::nullopt, 1e-3}};
    std::string svg = RenderPlot(one);
    auto count = [&](const std::string& text) {
      std::size_t n = 0;
      for (std::size_t at = svg.find(text); at != std::string::npos; at = svg.find(text, at + 1))
        ++n;
      return static_cast<int>(n);
    };
    EXPECT_EQ(count("class=\"legend-point\""), c.inside);
    EXPECT_EQ(count(">measured point</text>"), c.inside);
    EXPECT_EQ(count("class=\"legend-edge-point\""), c.at_edge);
    EXPECT_EQ(count(">beyond the axis, at its edge</text>"), c.at_edge);
    std::size_t entries = 1 + static_cast<std::size_t>(c.inside + c.at_edge);
    EXPECT_NE(svg.find("height=\"" + Px(DocumentHeight(entries)) + "\""), std::string::npos);
  }
}

// Beyond the palette's ten colours the curves differ by their dash: two
// materials drawn alike (same dash) have colours well apart, and the dots'
// markers change with the dash.
TEST(RenderPlot, MaterialsStayApartBeyondThePalette) {
  std::vector<PlotMaterial> materials;
  for (int i = 0; i < 50; ++i)
    materials.push_back({"S" + std::to_string(i), kCurves[0], TexturePoint{40, 40, 20}});
  std::string svg = RenderPlot(materials);
  std::regex curve("<polyline class=\"retention\" data-material=\"(\\d+)\"[^>]*stroke=\"#("
                   "[0-9a-f]{6})\"( stroke-dasharray=\"([^\"]*)\")?");
  struct Look {
    int r, g, b;
    std::string dash;
  };
  std::vector<Look> looks;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), curve); it != std::sregex_iterator();
       ++it) {
    int rgb = std::stoi((*it)[2].str(), nullptr, 16);
    looks.push_back({rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff, (*it)[4].str()});
  }
  ASSERT_EQ(looks.size(), 50U);
  for (std::size_t i = 0; i < looks.size(); ++i)
    for (std::size_t j = i + 1; j < looks.size(); ++j) {
      if (looks[i].dash != looks[j].dash) continue;
      double apart =
          std::hypot(looks[i].r - looks[j].r, looks[i].g - looks[j].g, looks[i].b - looks[j].b);
      EXPECT_GE(apart, 50) << "S" << i << " and S" << j;
    }
  // The dots of the first round are circles, those of the second not.
  std::regex dot("<(circle|path)[^>]*class=\"texture\" data-material=\"(\\d+)\"");
  std::vector<std::string> shapes;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), dot); it != std::sregex_iterator();
       ++it)
    shapes.push_back((*it)[1].str());
  ASSERT_EQ(shapes.size(), 50U);
  EXPECT_EQ(shapes[0], "circle");
  EXPECT_EQ(shapes[10], "path");
}

// The pixel points of the polyline of `kind` in `svg`.
std::vector<PixelPoint> PolylinePoints(const std::string& svg, const std::string& kind,
                                       std::string* attributes = nullptr) {
  std::smatch match;
  std::regex element("<polyline class=\"" + kind + "\"([^>]*) points=\"([^\"]*)\"");
  if (!std::regex_search(svg, match, element)) return {};
  if (attributes != nullptr) *attributes = match[1];
  std::vector<PixelPoint> points;
  std::string text = match[2];
  std::regex pair("([-0-9.]+),([-0-9.]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator();
       ++it)
    points.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  return points;
}

TEST(RenderPlot, AnEstimateIsDashedInTheMaterialsColourWithinAPixel) {
  // The silty sand and the estimate for its texture and density.
  VanGenuchten estimate{0.0572, 0.3789, 1 / 42.61, 1.8067};
  std::vector<PlotMaterial> materials = {
      {"SM01", kCurves[0], TexturePoint{82, 12, 6}, {}, estimate},
      {"NOES", kCurves[1], std::nullopt},
  };
  std::string svg = RenderPlot(materials);
  PlotPanel retention = RetentionPanel(materials);
  PlotPanel conductivity = ConductivityAxisOf(materials).panel;
  auto theta = [&](double x) { return WaterContent(estimate, std::pow(10.0, x)); };
  auto kr = [&](double x) {
    return std::max(std::log10(RelativeConductivity(estimate, std::pow(10.0, x))), -12.0);
  };
  std::string own;
  std::string dashed;
  std::vector<PixelPoint> drawn = PolylinePoints(svg, "retention-estimate", &dashed);
  PolylinePoints(svg, "retention", &own);
  // As written, to two decimals: each point and each segment's middle
  // within a pixel of the estimate's curve, across the whole panel.
  auto within_a_pixel = [](const PlotPanel& panel, const std::vector<PixelPoint>& points,
                           const std::function<double(double)>& value, bool to_the_end) {
    ASSERT_GE(points.size(), 2U);
    EXPECT_NEAR(points.front().x, panel.left, 0.005);
    if (to_the_end) {
      EXPECT_NEAR(points.back().x, panel.left + panel.width, 0.005);
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].y, panel.Y(value(panel.DataX(points[i].x))), 1.0) << i;
      if (i == 0) continue;
      double mid_x = (points[i].x + points[i - 1].x) / 2;
      EXPECT_NEAR((points[i].y + points[i - 1].y) / 2, panel.Y(value(panel.DataX(mid_x))), 1.0)
          << i;
    }
  };
  within_a_pixel(retention, drawn, theta, true);
  within_a_pixel(conductivity, PolylinePoints(svg, "conductivity-estimate"), kr, false);
  EXPECT_NE(dashed.find("stroke=\"#4e79a7\""), std::string::npos) << dashed;
  EXPECT_NE(dashed.find("stroke-dasharray="), std::string::npos) << dashed;
  EXPECT_NE(own.find("stroke=\"#4e79a7\""), std::string::npos) << own;
  EXPECT_EQ(own.find("stroke-dasharray="), std::string::npos) << own;
  // One estimate, and a line of the legend for it.
  EXPECT_EQ(svg.find("class=\"retention-estimate\" data-material=\"1\""), std::string::npos);
  EXPECT_NE(svg.find(">SM01 (Rosetta 3 estimate)</text>"), std::string::npos);
  EXPECT_EQ(LegendEntries(materials), 3U);
  EXPECT_NE(svg.find("height=\"" + Px(DocumentHeight(3)) + "\""), std::string::npos);
}

// The head axes in each unit of heads: a tick at each of the unit's decades
// (each whole pF) within 0.1 to 10^7 cm, where that head stands, and the
// unit in the axis's title.
TEST(RenderPlot, HeadAxesInTheUnitAsked) {
  struct Case {
    std::string_view unit;
    int first;
    int last;
  };
  const Case cases[] = {
      {"cm", -1, 7},  {"mm", 0, 8},   {"m", -3, 5},   {"hPa", -1, 6},
      {"kPa", -2, 5}, {"MPa", -5, 2}, {"bar", -4, 3}, {"pF", -1, 7},
  };
  std::vector<PlotMaterial> one = {{"SM01", kCurves[0], std::nullopt}};
  PlotPanel panel = RetentionPanel(one);
  const std::string tick_row = "y=\"" + Px(panel.top + panel.height + 20) + "\"";
  for (const Case& c : cases) {
    const LabUnit& unit = *LabUnitNamed(c.unit, LabQuantity::kHead);
    std::string svg = RenderPlot(one, &unit);
    std::regex tick("<text x=\"([-0-9.]+)\" " + tick_row +
                    "[^>]*>(10<tspan[^>]*>)?(-?[0-9]+)(</tspan>)?</text>");
    std::vector<std::pair<double, int>> ticks;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tick); it != std::sregex_iterator();
         ++it) {
      ticks.push_back({std::stod((*it)[1]), std::stoi((*it)[3])});
      // Decades, or plain numbers of pF.
      EXPECT_EQ((*it)[2].matched, !unit.log10_head) << c.unit;
    }
    // Both head panels, the same ticks.
    ASSERT_EQ(ticks.size(), 2U * static_cast<std::size_t>(c.last - c.first + 1)) << c.unit;
    for (std::size_t i = 0; i < ticks.size() / 2; ++i) {
      int label = c.first + static_cast<int>(i);
      EXPECT_EQ(ticks[i].second, label) << c.unit;
      // 10^label of the unit, in cm, where the retention panel puts it.
      double cm = unit.log10_head ? std::pow(10.0, label) : std::pow(10.0, label) * unit.factor;
      EXPECT_NEAR(ticks[i].first, panel.X(std::log10(cm)), 0.006) << c.unit << " " << label;
    }
    EXPECT_NE(svg.find(">Suction head h (" + std::string(c.unit) + ")</text>"), std::string::npos)
        << c.unit;
  }
  // Without a unit, the axes are in cm.
  EXPECT_EQ(RenderPlot(one), RenderPlot(one, LabUnitNamed("cm", LabQuantity::kHead)));
}

// With the Ks of every material that draws there, the conductivity panel
// shows K in cm/s, its top the decade above the highest Ks; the curve is
// Ks·Kr and the points stand where they were measured. Without one Ks, the
// panel is K/Ks as before, and its title says why.
TEST(RenderPlot, ConductivityAsMeasuredWhereTheKsIsKnown) {
  const VanGenuchten& curve = kCurves[0];
  const double ks = 8.6e-4;
  std::vector<PlotMaterial> measured = {
      {"SM01", curve, std::nullopt, {{100, std::nullopt, 2e-5}}, std::nullopt, ks}};
  ConductivityAxis axis = ConductivityAxisOf(measured);
  EXPECT_TRUE(axis.absolute);
  EXPECT_DOUBLE_EQ(axis.panel.y_max, -3.0);
  EXPECT_DOUBLE_EQ(axis.panel.y_min, -15.0);
  EXPECT_EQ(axis.title, "Hydraulic conductivity K (cm/s)");
  std::string svg = RenderPlot(measured);
  EXPECT_NE(svg.find(">Hydraulic conductivity K (cm/s)</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Hydraulic conductivity (Mualem)</text>"), std::string::npos);
  std::vector<PixelPoint> drawn = PolylinePoints(svg, "conductivity");
  ASSERT_GE(drawn.size(), 2U);
  for (const PixelPoint& p : drawn) {
    double h = std::pow(10.0, axis.panel.DataX(p.x));
    double k = std::max(std::log10(ks * RelativeConductivity(curve, h)), axis.panel.y_min);
    // As written, to two decimals of x and y, on a curve as steep as 1.
    EXPECT_NEAR(p.y, axis.panel.Y(k), 0.02) << h;
  }
  std::smatch point;
  ASSERT_TRUE(std::regex_search(svg, point,
                                std::regex("cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\"[^>]*"
                                           "class=\"conductivity-point\"")));
  EXPECT_NEAR(std::stod(point[1]), axis.panel.X(2.0), 0.006);
  EXPECT_NEAR(std::stod(point[2]), axis.panel.Y(std::log10(2e-5)), 0.006);

  // A measured point above the highest Ks raises the top, by two decades at
  // most.
  measured[0].points = {{1, std::nullopt, 3e-3}};
  EXPECT_DOUBLE_EQ(ConductivityAxisOf(measured).panel.y_max, -2.0);
  measured[0].points = {{1, std::nullopt, 50.0}};
  EXPECT_DOUBLE_EQ(ConductivityAxisOf(measured).panel.y_max, -1.0);

  struct Relative {
    std::vector<PlotMaterial> materials;
    std::string title;
  };
  const Relative relative[] = {
      {{{"SAND", curve, std::nullopt}}, "Relative conductivity K/Ks (no Ks in the file)"},
      {{{"SAND", curve, std::nullopt}, {"LOAM", curve, std::nullopt, {}, std::nullopt, ks}},
       "Relative conductivity K/Ks (no Ks for SAND)"},
      {{{"SAND", curve, std::nullopt},
        {"SILT", curve, std::nullopt},
        {"LOAM", curve, std::nullopt, {}, std::nullopt, ks}},
       "Relative conductivity K/Ks (no Ks for 2 materials)"},
  };
  for (const Relative& r : relative) {
    ConductivityAxis k = ConductivityAxisOf(r.materials);
    EXPECT_FALSE(k.absolute) << r.title;
    EXPECT_DOUBLE_EQ(k.panel.y_max, 0.0);
    EXPECT_DOUBLE_EQ(k.panel.y_min, -12.0);
    EXPECT_EQ(k.title, r.title);
    std::string document = RenderPlot(r.materials);
    EXPECT_NE(document.find(">" + r.title + "</text>"), std::string::npos) << r.title;
    EXPECT_NE(document.find(">Relative hydraulic conductivity (Mualem)</text>"), std::string::npos);
  }
}

// An estimate within a pixel of the material's own curves is drawn once, as
// the material's, and the legend says so; one two pixels off is drawn
// beside them.
TEST(RenderPlot, AnEstimateThatIsTheMaterialsOwnIsDrawnOnce) {
  const VanGenuchten own{0.045, 0.43, 0.145, 2.68};
  VanGenuchten rounded = own;
  rounded.theta_s += 0.0005; // well within a pixel of 0.0012 of water content
  VanGenuchten apart = own;
  apart.theta_s += 0.005; // 4 pixels
  struct Case {
    VanGenuchten estimate;
    double estimate_ks;
    bool same;
  };
  const Case cases[] = {
      {own, 1e-3, true},
      {rounded, 1.01e-3, true},
      {apart, 1e-3, false},
      {own, 2e-3, false}, // K 0.3 decades, 10 pixels, apart
  };
  for (const Case& c : cases) {
    std::vector<PlotMaterial> one = {
        {"SAND", own, TexturePoint{92, 4, 4}, {}, c.estimate, 1e-3, c.estimate_ks}};
    std::string svg = RenderPlot(one);
    EXPECT_EQ(SameAsEstimate(one[0], RetentionPanel(one), ConductivityAxisOf(one)), c.same);
    EXPECT_EQ(svg.find(">SAND (= its Rosetta 3 estimate)</text>") != std::string::npos, c.same);
    EXPECT_EQ(svg.find(">SAND (Rosetta 3 estimate)</text>") != std::string::npos, !c.same);
    EXPECT_EQ(svg.find("class=\"retention-estimate\"") != std::string::npos, !c.same);
    EXPECT_EQ(svg.find("class=\"conductivity-estimate\"") != std::string::npos, !c.same);
    EXPECT_NE(svg.find("class=\"retention\""), std::string::npos);
    EXPECT_EQ(LegendEntries(one), c.same ? 1U : 2U);
  }
}

// Panels without a curve say why, naming the materials; with a curve of
// one material, they do not.
TEST(RenderPlot, PanelsWithoutCurvesSaySo) {
  struct Case {
    std::vector<PlotMaterial> materials;
    std::string text;
  };
  const Case cases[] = {
      {{{"SAND", std::nullopt, TexturePoint{92, 4, 4}}},
       "no retention values in the file for SAND"},
      {{{"SAND", std::nullopt, std::nullopt}, {"LOAM", std::nullopt, std::nullopt}},
       "no retention values in the file for SAND and LOAM"},
      {{{"A", std::nullopt, std::nullopt},
        {"B", std::nullopt, std::nullopt},
        {"C", std::nullopt, std::nullopt},
        {"D", std::nullopt, std::nullopt}},
       "no retention values in the file for A, B and 2 others"},
      {{{"a<b", std::nullopt, std::nullopt}}, "no retention values in the file for a&lt;b"},
  };
  for (const Case& c : cases) {
    std::string svg = RenderPlot(c.materials);
    std::size_t first = svg.find(">" + c.text + "</text>");
    ASSERT_NE(first, std::string::npos) << c.text;
    EXPECT_NE(svg.find(">" + c.text + "</text>", first + 1), std::string::npos) << c.text;
    // The water content axis of most soils, not one of a tenth.
    EXPECT_DOUBLE_EQ(RetentionPanel(c.materials).y_max, 0.5);
  }
  std::vector<PlotMaterial> some = {{"SAND", std::nullopt, std::nullopt},
                                    {"LOAM", kCurves[1], std::nullopt}};
  EXPECT_EQ(RenderPlot(some).find("no retention values"), std::string::npos);
}

TEST(PlacePoint, PointsBeyondAnAxisStandAtItsEdge) {
  PlotPanel panel = ConductivityAxisOf({}).panel;
  struct Case {
    double head;
    double y;
    PixelPoint at;
    bool at_edge;
  };
  const double left = panel.left;
  const double right = panel.left + panel.width;
  const double bottom = panel.top + panel.height;
  const Case cases[] = {
      {1.0, -6.0, {panel.X(0), panel.Y(-6)}, false},
      {0.0, -1.0, {left, panel.Y(-1)}, true},           // saturation
      {0.05, 0.0, {left, panel.top}, true},             // below the axis's lowest head
      {3e7, -20.0, {right, bottom}, true},              // pF 7.5, and below the floor
      {kLowestShownHead, 0.5, {left, panel.top}, true}, // above K = Ks
      {kHighestShownHead, -12.0, {right, bottom}, false},
  };
  for (const Case& c : cases) {
    PlacedPoint placed = PlacePoint(panel, c.head, c.y);
    EXPECT_NEAR(placed.at.x, c.at.x, 1e-9) << c.head;
    EXPECT_NEAR(placed.at.y, c.at.y, 1e-9) << c.head;
    EXPECT_EQ(placed.at_edge, c.at_edge) << c.head << " " << c.y;
  }
}

TEST(XmlText, EscapesAndReplaces) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"SM01", "SM01"},
      {"a<b", "a&lt;b"},
      {"&'\">", "&amp;&apos;&quot;&gt;"},
      {std::string(4, '\0'), fffd + fffd + fffd + fffd},
      {"a\tb\x7F", "a" + fffd + "b" + fffd},
      {"\xC3\xA9t\xE9", "\xC3\xA9t" + fffd},    // a Latin-1 byte among UTF-8
      {"\xEF\xBF\xBE", fffd},                   // U+FFFE, no XML character
      {"\xED\xA0\x80", fffd + fffd + fffd},     // a surrogate: three stray bytes
      {"\xF0\x9F\x8C\xB1", "\xF0\x9F\x8C\xB1"}, // a seedling stays
  };
  for (const Case& c : cases)
    EXPECT_EQ(XmlText(c.bytes), c.text);
}

TEST(Px, TwoDecimals) {
  EXPECT_EQ(Px(0), "0.00");
  EXPECT_EQ(Px(-0.001), "0.00");
  EXPECT_EQ(Px(12.345), "12.35"); // 12.345 is stored a little above: rounds up
  EXPECT_EQ(Px(1500), "1500.00");
}

} // namespace
} // namespace soil::tool
