// The names in the texture triangle: each class's name inside its class,
// checked against the classification at the corners of its box, and the
// materials' names off the class names where there is room.
#include "plot/triangle_layout.h"

#include <cmath>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "plot/material_names.h"
#include "plot/svg_text.h"
#include "science/texture_regions.h"

namespace soil::tool {
namespace {

// The texture at a pixel of the triangle, the inverse of TrianglePixel.
TexturePoint TextureAt(PixelPoint p) {
  PixelPoint sand_corner = TrianglePixel({100, 0, 0});
  PixelPoint clay_corner = TrianglePixel({0, 0, 100});
  double clay = (sand_corner.y - p.y) / (sand_corner.y - clay_corner.y) * 100;
  PixelPoint silt_corner = TrianglePixel({0, 100, 0});
  double silt = (p.x - sand_corner.x) / (silt_corner.x - sand_corner.x) * 100 - clay / 2;
  return {100 - silt - clay, silt, clay};
}

// Its class, on a grid fine enough for ClassifyTexture; nullopt outside the
// triangle.
std::optional<TextureClass> ClassAt(PixelPoint p) {
  TexturePoint t = TextureAt(p);
  if (t.sand < 0 || t.silt < 0 || t.clay < 0) return std::nullopt;
  constexpr double kScale = 1e6;
  auto silt = static_cast<std::int64_t>(std::llround(t.silt * kScale));
  auto clay = static_cast<std::int64_t>(std::llround(t.clay * kScale));
  return ClassifyTexture(static_cast<std::int64_t>(100 * kScale) - silt - clay, silt, clay);
}

// The box and points along its edges, a pixel further out each way: all
// within the class.
void ExpectInsideItsClass(const ClassLabel& label) {
  TextBox grown = label.box;
  grown.width += 2;
  grown.height += 2;
  std::array<PixelPoint, 4> corners = Corners(grown);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    PixelPoint a = corners[i];
    PixelPoint b = corners[(i + 1) % corners.size()];
    for (int k = 0; k < 10; ++k) {
      PixelPoint p{a.x + (b.x - a.x) * k / 10, a.y + (b.y - a.y) * k / 10};
      EXPECT_EQ(ClassAt(p), label.row->texture) << label.row->name << " at " << p.x << "," << p.y;
    }
  }
  // The box is as wide as the name in its font.
  EXPECT_DOUBLE_EQ(label.box.width, TextWidth(label.row->name, label.font_size));
}

TEST(LayOutClasses, EachNameOnceInsideItsClass) {
  std::vector<ClassLabel> labels = LayOutClasses({});
  ASSERT_EQ(labels.size(), 12U);
  std::set<std::string_view> names;
  for (const ClassLabel& label : labels) {
    names.insert(label.row->name);
    ExpectInsideItsClass(label);
    EXPECT_GE(label.font_size, 7.0) << label.row->name;
  }
  EXPECT_EQ(names.size(), 12U);
  // The roomy classes keep the full size and stand upright.
  for (const ClassLabel& label : labels) {
    if (label.row->texture == TextureClass::kClay || label.row->texture == TextureClass::kLoam ||
        label.row->texture == TextureClass::kSandyClay) {
      EXPECT_EQ(label.font_size, 10.0) << label.row->name;
      EXPECT_EQ(label.box.angle, 0.0) << label.row->name;
    }
  }
}

// A material standing where a class's name would go moves the name, which
// still stays inside its class, at most 4 pixels smaller and 6 at least.
TEST(LayOutClasses, NamesMoveOffTheDots) {
  std::vector<ClassLabel> alone = LayOutClasses({});
  std::vector<PixelPoint> dots;
  for (const ClassLabel& label : alone)
    dots.push_back(label.box.center);
  std::vector<ClassLabel> moved = LayOutClasses(dots);
  for (std::size_t i = 0; i < moved.size(); ++i) {
    const ClassLabel& label = moved[i];
    ExpectInsideItsClass(label);
    EXPECT_LE(label.font_size, alone[i].font_size) << label.row->name;
    EXPECT_GE(label.font_size, alone[i].font_size - 4) << label.row->name;
    EXPECT_GE(label.font_size, 6.0) << label.row->name;
    for (const PixelPoint& dot : dots) {
      TextBox dot_box{dot, 2 * kTextureDotRadius, 2 * kTextureDotRadius};
      EXPECT_FALSE(Overlap(label.box, dot_box)) << label.row->name;
    }
  }
}

// Materials at the corners, the middles and the class names' places: no
// material's name covers a class's name, a frame text, a dot or another
// name, and one beside its dot stands a few pixels off it.
TEST(PlaceMaterialNames, OffTheClassNames) {
  std::vector<PixelPoint> dots;
  for (TexturePoint t : std::initializer_list<TexturePoint>{
           {92, 3, 5}, {40, 40, 20}, {10, 80, 10}, {33, 33, 34}, {65, 15, 20}, {5, 55, 40}})
    dots.push_back(TrianglePixel(t));
  std::vector<ClassLabel> classes = LayOutClasses(dots);
  std::vector<std::string> names(dots.size(), "LOAM");
  TriangleNames placed = PlaceMaterialNames(dots, names, classes);
  ASSERT_EQ(placed.labels.size(), dots.size());
  const double width = TextRoom("LOAM", kMaterialFontSize);
  for (std::size_t i = 0; i < placed.labels.size(); ++i) {
    const TriangleLabel& label = placed.labels[i];
    ASSERT_EQ(label.points, std::vector<std::size_t>{i});
    EXPECT_EQ(label.text, "LOAM") << i;
    EXPECT_FALSE(placed.numbers[i]) << i;
    EXPECT_DOUBLE_EQ(label.box.width, width);
    for (const ClassLabel& class_label : classes)
      EXPECT_FALSE(Overlap(label.box, class_label.box)) << i << " covers " << class_label.row->name;
    for (const FrameText& text : TriangleFrameTexts())
      EXPECT_FALSE(Overlap(label.box, FrameTextBox(text))) << i << " covers " << text.text;
    for (std::size_t j = 0; j < dots.size(); ++j) {
      EXPECT_FALSE(Overlap(label.box, DotBox(dots[j]))) << i << " covers dot " << j;
      if (j != i) {
        EXPECT_FALSE(Overlap(label.box, placed.labels[j].box)) << i << " and " << j;
      }
    }
    // Beside its own dot, a few pixels off, unless a leader line leads to it.
    double reach = std::hypot(label.box.center.x - dots[i].x, label.box.center.y - dots[i].y);
    if (!label.leader) {
      EXPECT_LE(reach, width / 2 + 20) << i;
    }
  }
}

TEST(Overlap, BoxesAndTurnedBoxes) {
  struct Case {
    TextBox a;
    TextBox b;
    bool overlap;
  };
  const Case cases[] = {
      {{{0, 0}, 10, 4}, {{9, 0}, 10, 4}, true},
      {{{0, 0}, 10, 4}, {{10, 0}, 10, 4}, false}, // touching
      {{{0, 0}, 10, 4}, {{0, 5}, 10, 4}, false},
      {{{0, 0}, 10, 4}, {{0, 0}, 2, 2}, true}, // one inside the other
      // A long box turned by 45°, whose bounding square would hit the other.
      {{{0, 0}, 40, 2, 45}, {{12, -12}, 4, 4}, false},
      {{{0, 0}, 40, 2, 45}, {{10, 10}, 4, 4}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Overlap(c.a, c.b), c.overlap) << c.b.center.x << "," << c.b.center.y;
    EXPECT_EQ(Overlap(c.b, c.a), c.overlap) << c.b.center.x << "," << c.b.center.y;
  }
}

TEST(TextWidth, DejaVuSansAdvances) {
  // "Sandy clay" at 10 px: S a n d y space c l a y in 1/2048 em.
  double units = 1300 + 1255 + 1298 + 1300 + 1212 + 651 + 1126 + 569 + 1255 + 1212;
  EXPECT_DOUBLE_EQ(TextWidth("Sandy clay", 10), units / 2048 * 10);
  EXPECT_DOUBLE_EQ(TextWidth("", 10), 0.0);
  // A character beyond ASCII, and a stray byte, take a little more than an em.
  EXPECT_DOUBLE_EQ(TextWidth("\xC3\xA9", 10), 10.5);
  EXPECT_DOUBLE_EQ(TextWidth("\xFF", 10), 10.5);
}

} // namespace
} // namespace soil::tool
