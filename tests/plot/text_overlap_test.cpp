// No text of the triangle or the legend over another, over a line or over
// a dot, read back from the SVG of random sets of materials: each character
// counted as an em of its font size, whatever the layout thinks of its
// width; and each material named, by its name or by its number in the key.
#include <cmath>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/material_names.h"
#include "plot/plot_document.h"
#include "plot/svg_text.h"
#include "plot/triangle_layout.h"

namespace soil::tool {
namespace {

// DejaVu Sans reaches 0.76 em above the baseline ("d", "l") and 0.24 em
// below ("g", "y").
constexpr double kAbove = 0.76;
constexpr double kBelow = 0.24;

// What the picture holds, as its elements state it.
struct ShownText {
  std::string kind; // the class attribute, if any
  std::string text; // unescaped
  std::string materials;
  TextBox box;
};
struct Picture {
  std::vector<ShownText> texts;
  std::vector<Segment> lines;
  std::vector<TextBox> dots;
  std::map<std::string, std::string> key_numbers; // by material
};

std::map<std::string, std::string> AttributesOf(const std::string& text) {
  std::map<std::string, std::string> attributes;
  static const std::regex kAttribute(R"re(([a-z-]+)="([^"]*)")re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kAttribute);
       it != std::sregex_iterator(); ++it)
    attributes[(*it)[1]] = (*it)[2];
  return attributes;
}

std::string Unescaped(std::string text) {
  const std::pair<std::string, std::string> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities)
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1))
      text.replace(at, entity.size(), character);
  return text;
}

// The characters of UTF-8 text: its bytes less the continuation bytes.
double Characters(const std::string& text) {
  double count = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

double Number(const std::map<std::string, std::string>& attributes, const std::string& key) {
  auto at = attributes.find(key);
  return at == attributes.end() ? 0 : std::stod(at->second);
}

// The texts, lines and dots right of the conductivity panel and in the
// legend. The class names are measured by their font's widths: they are
// fixed words, placed inside their regions by their own test.
Picture Read(const std::string& svg) {
  Picture picture;
  const double legend = kLegendTop - 20;
  const double triangle = kConductivityLeft + kPanelSize + 10;
  auto in_scope = [&](double x, double y) { return x >= triangle || y >= legend; };
  static const std::regex kText(R"re(<text ([^>]*)>([^<]*)</text>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kText); it != std::sregex_iterator();
       ++it) {
    auto attributes = AttributesOf((*it)[1]);
    double x = Number(attributes, "x");
    double y = Number(attributes, "y");
    if (!in_scope(x, y)) continue;
    ShownText shown{attributes["class"], Unescaped((*it)[2]), attributes["data-material"], {}};
    double size = Number(attributes, "font-size");
    EXPECT_GT(size, 0) << shown.text;
    double width =
        shown.kind == "texture-label" ? TextWidth(shown.text, size) : Characters(shown.text) * size;
    std::string anchor = attributes.count("text-anchor") ? attributes["text-anchor"] : "start";
    double centre_x = anchor == "start" ? x + width / 2 : anchor == "end" ? x - width / 2 : x;
    PixelPoint centre{centre_x, y - size * kAbove + size * (kAbove + kBelow) / 2};
    double angle = 0;
    if (attributes.count("transform")) {
      std::istringstream turn(attributes["transform"].substr(7));
      PixelPoint about{};
      turn >> angle >> about.x >> about.y;
      double radians = angle * std::acos(-1.0) / 180;
      double dx = centre.x - about.x;
      double dy = centre.y - about.y;
      centre = {about.x + dx * std::cos(radians) - dy * std::sin(radians),
                about.y + dx * std::sin(radians) + dy * std::cos(radians)};
    }
    shown.box = {centre, width, size * (kAbove + kBelow), angle};
    if (shown.kind == "key-number") picture.key_numbers[shown.materials] = shown.text;
    picture.texts.push_back(shown);
  }
  static const std::regex kLine(R"re(<line ([^>]*)/>)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kLine); it != std::sregex_iterator();
       ++it) {
    auto attributes = AttributesOf((*it)[1]);
    Segment line{{Number(attributes, "x1"), Number(attributes, "y1")},
                 {Number(attributes, "x2"), Number(attributes, "y2")}};
    if (in_scope(std::min(line.a.x, line.b.x), std::min(line.a.y, line.b.y)))
      picture.lines.push_back(line);
  }
  static const std::regex kPolygon(R"re(<polygon class="texture-class"[^>]* points="([^"]*)")re");
  static const std::regex kPair(R"re(([-0-9.]+),([-0-9.]+))re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kPolygon);
       it != std::sregex_iterator(); ++it) {
    std::string points = (*it)[1];
    std::vector<PixelPoint> corners;
    for (auto p = std::sregex_iterator(points.begin(), points.end(), kPair);
         p != std::sregex_iterator(); ++p)
      corners.push_back({std::stod((*p)[1]), std::stod((*p)[2])});
    for (std::size_t i = 0; i < corners.size(); ++i)
      picture.lines.push_back({corners[i], corners[(i + 1) % corners.size()]});
  }
  static const std::regex kDot(R"re(<(circle|path) ([^>]*class="texture"[^>]*)/>)re");
  static const std::regex kCoordinate(R"re([-0-9.]+)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), kDot); it != std::sregex_iterator();
       ++it) {
    auto attributes = AttributesOf((*it)[2]);
    if ((*it)[1] == "circle") {
      double r = Number(attributes, "r");
      picture.dots.push_back({{Number(attributes, "cx"), Number(attributes, "cy")}, 2 * r, 2 * r});
      continue;
    }
    std::string d = attributes["d"];
    std::vector<double> xy;
    for (auto p = std::sregex_iterator(d.begin(), d.end(), kCoordinate);
         p != std::sregex_iterator(); ++p)
      xy.push_back(std::stod((*p)[0]));
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
      left = std::min(left, xy[i]);
      right = std::max(right, xy[i]);
      top = std::min(top, xy[i + 1]);
      bottom = std::max(bottom, xy[i + 1]);
    }
    picture.dots.push_back({{(left + right) / 2, (top + bottom) / 2}, right - left, bottom - top});
  }
  return picture;
}

// Whether a segment passes through the inside of a box: the segment in the
// box's own frame, clipped to its open rectangle (Liang and Barsky).
bool Crosses(const Segment& line, const TextBox& box) {
  double radians = -box.angle * std::acos(-1.0) / 180;
  auto local = [&](PixelPoint p) {
    double dx = p.x - box.center.x;
    double dy = p.y - box.center.y;
    return PixelPoint{dx * std::cos(radians) - dy * std::sin(radians),
                      dx * std::sin(radians) + dy * std::cos(radians)};
  };
  PixelPoint a = local(line.a);
  PixelPoint b = local(line.b);
  double low = 0;
  double high = 1;
  const double w = box.width / 2;
  const double h = box.height / 2;
  const double p[] = {-(b.x - a.x), b.x - a.x, -(b.y - a.y), b.y - a.y};
  const double q[] = {a.x + w, w - a.x, a.y + h, h - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] <= 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0)
      low = std::max(low, t);
    else
      high = std::min(high, t);
  }
  return high - low > 1e-9;
}

// The materials of a seeded random set: 1 to 60, named by 1 to 4 printable
// ASCII characters; spread over the triangle, crowded around a few spots,
// or some at the very same spot.
std::vector<PlotMaterial> RandomMaterials(unsigned seed) {
  std::mt19937 random(seed);
  auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  auto whole = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const int count = whole(1, 60);
  const int kind = whole(0, 2);
  std::vector<TexturePoint> spots;
  for (int i = whole(1, 3); i > 0; --i) {
    double sand = uniform(0, 100);
    double clay = uniform(0, 100 - sand);
    spots.push_back({sand, 100 - sand - clay, clay});
  }
  const VanGenuchten curve{0.05, 0.4, 0.02, 1.5};
  std::vector<PlotMaterial> materials;
  for (int i = 0; i < count; ++i) {
    std::string name;
    for (int c = whole(1, 4); c > 0; --c)
      name += static_cast<char>(whole(0x20, 0x7E));
    TexturePoint t = spots[static_cast<std::size_t>(whole(0, static_cast<int>(spots.size()) - 1))];
    if (kind == 0) {
      t.sand = uniform(0, 100);
      t.clay = uniform(0, 100 - t.sand);
    } else if (kind == 1) {
      t.sand = std::clamp(t.sand + uniform(-2, 2), 0.0, 100.0);
      t.clay = std::clamp(t.clay + uniform(-2, 2), 0.0, 100 - t.sand);
    }
    t.silt = 100 - t.sand - t.clay;
    materials.push_back({name, curve, t, {}, std::nullopt, 1e-3});
  }
  return materials;
}

TEST(RenderPlot, NoTextOverAnotherOrOverALine) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    std::vector<PlotMaterial> materials = RandomMaterials(seed);
    Picture picture = Read(RenderPlot(materials));
    const std::vector<ShownText>& texts = picture.texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const ShownText& text = texts[i];
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(Overlap(text.box, texts[j].box))
            << "seed " << seed << ": '" << text.text << "' and '" << texts[j].text << "'";
      for (const Segment& line : picture.lines)
        EXPECT_FALSE(Crosses(line, text.box))
            << "seed " << seed << ": '" << text.text << "' over the line " << line.a.x << ","
            << line.a.y << " " << line.b.x << "," << line.b.y;
      // The names the layout moves, not the frame's, which stand where
      // they stand whatever dot is near.
      if (text.kind != "texture-name") continue;
      for (const TextBox& dot : picture.dots)
        EXPECT_FALSE(Overlap(text.box, dot))
            << "seed " << seed << ": '" << text.text << "' over the dot at " << dot.center.x << ","
            << dot.center.y;
    }
    // Each material named once: by its name, the names of its spot joined,
    // or its number of the key, as the legend gives it.
    std::map<std::string, int> named;
    for (const ShownText& text : texts) {
      if (text.kind != "texture-name") continue;
      std::istringstream list(text.materials);
      std::vector<std::size_t> members;
      for (std::size_t m = 0; list >> m;)
        members.push_back(m);
      ASSERT_FALSE(members.empty()) << "seed " << seed;
      std::string names;
      std::vector<std::string> numbers;
      for (std::size_t m : members) {
        ++named[std::to_string(m)];
        names += (names.empty() ? "" : ", ") + materials[m].name;
        if (picture.key_numbers.count(std::to_string(m)))
          numbers.push_back(picture.key_numbers[std::to_string(m)]);
      }
      if (numbers.empty()) {
        EXPECT_EQ(text.text, names) << "seed " << seed;
        continue;
      }
      ASSERT_EQ(numbers.size(), members.size()) << "seed " << seed << ": " << text.text;
      std::string expected = numbers.front();
      if (numbers.size() == 2) expected += ", " + numbers.back();
      if (numbers.size() > 2) expected += "\xE2\x80\x93" + numbers.back();
      EXPECT_EQ(text.text, expected) << "seed " << seed;
      for (std::size_t k = 1; k < numbers.size(); ++k)
        EXPECT_EQ(std::stoul(numbers[k]), std::stoul(numbers[k - 1]) + 1) << "seed " << seed;
    }
    // Where a crowd leaves no place even for a number, a point is known by
    // its colour and marker alone: never in a small set, and seldom.
    std::size_t unnamed = 0;
    for (std::size_t m = 0; m < materials.size(); ++m) {
      EXPECT_LE(named[std::to_string(m)], 1) << "seed " << seed << ": material " << m;
      if (named[std::to_string(m)] == 0) ++unnamed;
    }
    if (materials.size() <= 12) {
      EXPECT_EQ(unnamed, 0U) << "seed " << seed;
    }
    EXPECT_LE(unnamed * 100, materials.size() * 15)
        << "seed " << seed << ": " << unnamed << " of " << materials.size() << " without a name";
    if (HasFailure()) return;
  }
}

// Six loams a percent of sand apart, and four of them at one spot: every
// name shown, none over another.
TEST(RenderPlot, CrowdedNamesMoveOffWithLeaders) {
  std::vector<PlotMaterial> materials;
  const VanGenuchten curve{0.05, 0.4, 0.02, 1.5};
  for (int i = 0; i < 6; ++i)
    materials.push_back({"L" + std::to_string(i + 1),
                         curve,
                         TexturePoint{40.0 + i, 40.0 - i, 20},
                         {},
                         std::nullopt,
                         1e-3});
  for (const char* name : {"A1", "A3", "A4", "B2"})
    materials.push_back({name, curve, TexturePoint{30, 50, 20}, {}, std::nullopt, 1e-3});
  std::string svg = RenderPlot(materials);
  Picture picture = Read(svg);
  std::vector<std::string> names;
  for (const ShownText& text : picture.texts)
    if (text.kind == "texture-name") names.push_back(text.text);
  EXPECT_EQ(names.size(), 7U);
  for (int i = 1; i <= 6; ++i)
    EXPECT_NE(std::find(names.begin(), names.end(), "L" + std::to_string(i)), names.end()) << i;
  EXPECT_NE(std::find(names.begin(), names.end(), "A1, A3, A4, B2"), names.end());
  EXPECT_NE(svg.find("class=\"leader\""), std::string::npos);
  for (std::size_t i = 0; i < picture.texts.size(); ++i)
    for (std::size_t j = i + 1; j < picture.texts.size(); ++j)
      EXPECT_FALSE(Overlap(picture.texts[i].box, picture.texts[j].box))
          << picture.texts[i].text << " and " << picture.texts[j].text;
}

// A thousand materials at one spot: one label of their numbers, each
// number in the legend before its material's name.
TEST(RenderPlot, ManyAtOneSpotAreNumbered) {
  std::vector<PlotMaterial> materials;
  for (int i = 0; i < 1000; ++i)
    materials.push_back({"M" + std::to_string(i), std::nullopt, TexturePoint{80, 10, 10}});
  Picture picture = Read(RenderPlot(materials));
  std::vector<std::string> labels;
  for (const ShownText& text : picture.texts)
    if (text.kind == "texture-name") labels.push_back(text.text);
  ASSERT_EQ(labels.size(), 1U);
  EXPECT_EQ(labels[0], "1\xE2\x80\x93"
                       "1000");
  ASSERT_EQ(picture.key_numbers.size(), 1000U);
  EXPECT_EQ(picture.key_numbers["0"], "1");
  EXPECT_EQ(picture.key_numbers["999"], "1000");
}

TEST(TextRoom, AnEmPerCharacterAtLeast) {
  EXPECT_DOUBLE_EQ(TextRoom("", 10), 0.0);
  EXPECT_DOUBLE_EQ(TextRoom("il", 10), 20.0);
  EXPECT_DOUBLE_EQ(TextRoom("@", 10), 10.0);
  EXPECT_DOUBLE_EQ(TextRoom("\xC3\xA9", 10), 10.5); // TextWidth's, beyond ASCII
  EXPECT_DOUBLE_EQ(TextRoom("a\xFF", 10), 20.0);
}

} // namespace
} // namespace soil::tool
