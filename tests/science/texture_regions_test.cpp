// The drawn regions of the texture triangle against the classification:
// each region is where its class is, and together they fill the triangle.
#include "science/texture_regions.h"

#include <cmath>

#include <gtest/gtest.h>

namespace soil {
namespace {

// The class of a point of the plane, on a grid fine enough for ClassifyTexture.
TextureClass ClassOf(const TexturePoint& p) {
  constexpr double kScale = 1e6;
  auto silt = static_cast<std::int64_t>(std::llround(p.silt * kScale));
  auto clay = static_cast<std::int64_t>(std::llround(p.clay * kScale));
  return ClassifyTexture(static_cast<std::int64_t>(100 * kScale) - silt - clay, silt, clay);
}

TEST(RegionPolygon, EachRegionHoldsItsClassAndTheyFillTheTriangle) {
  double total = 0;
  for (const TextureClassRow& row : TextureClasses()) {
    for (TextureRegion region : row.union_of) {
      std::vector<TexturePoint> polygon = RegionPolygon(region);
      ASSERT_GE(polygon.size(), 3U) << row.name;
      total += PolygonArea(polygon);
      EXPECT_EQ(ClassOf(PolygonCentroid(polygon)), row.texture) << row.name;
      // Points just inside each corner, towards the centre, are of the class.
      TexturePoint centre = PolygonCentroid(polygon);
      for (const TexturePoint& corner : polygon) {
        EXPECT_NEAR(corner.sand + corner.silt + corner.clay, 100.0, 1e-9);
        TexturePoint inside{corner.sand + 0.01 * (centre.sand - corner.sand),
                            corner.silt + 0.01 * (centre.silt - corner.silt),
                            corner.clay + 0.01 * (centre.clay - corner.clay)};
        EXPECT_EQ(ClassOf(inside), row.texture) << row.name;
      }
    }
  }
  // The triangle with sides of 100 in the (silt, clay) plane has area 5000.
  EXPECT_NEAR(total, 5000.0, 1e-6);
}

// Twelve polygons, one per class, that fill the triangle; each edge has its
// class on its inner side and another class (or nothing) on its outer side,
// so that no line is drawn through a class.
TEST(ClassPolygon, OnePolygonPerClassWithEdgesOnlyBetweenClasses) {
  double total = 0;
  int polygons = 0;
  for (const TextureClassRow& row : TextureClasses()) {
    std::vector<TexturePoint> polygon = ClassPolygon(row);
    ASSERT_GE(polygon.size(), 3U) << row.name;
    ++polygons;
    double pieces = 0;
    for (TextureRegion region : row.union_of)
      pieces += PolygonArea(RegionPolygon(region));
    EXPECT_NEAR(PolygonArea(polygon), pieces, 1e-6) << row.name;
    total += PolygonArea(polygon);
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const TexturePoint& a = polygon[i];
      const TexturePoint& b = polygon[(i + 1) % polygon.size()];
      // Counter-clockwise in (silt, clay): the outer normal is (dclay, -dsilt).
      double ds = b.silt - a.silt;
      double dc = b.clay - a.clay;
      double length = std::hypot(ds, dc);
      ASSERT_GT(length, 1e-6) << row.name;
      auto off = [&](double d) {
        double silt = (a.silt + b.silt) / 2 + d * dc / length;
        double clay = (a.clay + b.clay) / 2 - d * ds / length;
        return TexturePoint{100 - silt - clay, silt, clay};
      };
      EXPECT_EQ(ClassOf(off(-0.01)), row.texture) << row.name << " edge " << i;
      TexturePoint outside = off(0.01);
      if (outside.sand >= 0 && outside.silt >= 0 && outside.clay >= 0) {
        EXPECT_NE(ClassOf(outside), row.texture) << row.name << " edge " << i;
      }
      // No corner in the middle of a straight edge.
      const TexturePoint& c = polygon[(i + 2) % polygon.size()];
      EXPECT_GT(std::fabs(ds * (c.clay - b.clay) - dc * (c.silt - b.silt)), 1e-6) << row.name;
    }
  }
  EXPECT_EQ(polygons, 12);
  EXPECT_NEAR(total, 5000.0, 1e-6);
  // The two classes of two regions, without the lines at 7 % and 12 % clay:
  // sandy loam turns at (silt, clay) (30, 0), (50, 0), (50, 7), (41, 7),
  // (28, 20), (0, 20), (0, 15); silt loam at (50, 0), (80, 0), (80, 12),
  // (88, 12), (73, 27), (50, 27).
  EXPECT_EQ(ClassPolygon(TextureClassOf(TextureClass::kSandyLoam)).size(), 7U);
  EXPECT_EQ(ClassPolygon(TextureClassOf(TextureClass::kSiltLoam)).size(), 6U);
}

TEST(RegionPolygon, KnownCorners) {
  // Sand: silt + 1.5 clay < 15, a triangle with corners at the sand corner,
  // 15 % silt and 10 % clay.
  std::vector<TexturePoint> sand = RegionPolygon(TextureClassOf(TextureClass::kSand).union_of[0]);
  ASSERT_EQ(sand.size(), 3U);
  EXPECT_NEAR(PolygonArea(sand), 15.0 * 10.0 / 2, 1e-9);
  // Silty clay: clay >= 40 and silt >= 40: corners (0,60,40), (0,40,60), (20,40,40).
  std::vector<TexturePoint> silty_clay =
      RegionPolygon(TextureClassOf(TextureClass::kSiltyClay).union_of[0]);
  ASSERT_EQ(silty_clay.size(), 3U);
  EXPECT_NEAR(PolygonArea(silty_clay), 20.0 * 20.0 / 2, 1e-9);
}

} // namespace
} // namespace soil
