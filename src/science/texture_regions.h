// The texture classes' regions as polygons of the triangle, for drawing:
// each region of texture_class.h's table clipped out of the triangle by its
// own inequalities, so that the picture and the classification never part.
#pragma once

#include <vector>

#include "science/texture_class.h"

namespace soil {

/// A texture in percents of sand, silt and clay that add up to 100.
struct TexturePoint {
  double sand;
  double silt;
  double clay;
};

/// The corners of the region (a convex polygon, since it is the triangle
/// cut by half-planes) in order around it; empty when the region has no
/// area. Strict and non-strict inequalities give the same polygon.
std::vector<TexturePoint> RegionPolygon(TextureRegion region);

/// The whole region of a class as one polygon, its corners in order around
/// it (counter-clockwise in the plane (silt, clay)): the polygons of its
/// regions joined along the edges they share, so that only edges between
/// different classes (or the triangle's sides) remain, and no corner stands
/// in the middle of a straight edge. Not convex where a class is the union
/// of two regions (sandy loam, silt loam).
std::vector<TexturePoint> ClassPolygon(const TextureClassRow& row);

/// The centre of mass of a polygon of the triangle.
TexturePoint PolygonCentroid(const std::vector<TexturePoint>& polygon);

/// The area of a polygon of the triangle, in squared percents of the plane
/// (silt, clay).
double PolygonArea(const std::vector<TexturePoint>& polygon);

} // namespace soil
