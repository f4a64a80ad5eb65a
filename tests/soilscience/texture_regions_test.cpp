// The drawn regions of the texture triangle against the classification:
// each region is where its class is, and together they fill the triangle.
#include "soilscience/texture_regions.h"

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
