#include "soilscience/texture_regions.h"

#include <cmath>

namespace soil {

namespace {

// The signed amount by which a point misses the bound: positive on the
// side the relation keeps. With sand = 100 - silt - clay the bound is
// linear in (silt, clay).
double Margin(const TextureBound& bound, const TexturePoint& p) {
  double value = bound.sand * p.sand + bound.silt * p.silt + bound.clay * p.clay - bound.bound;
  bool below = bound.relation == Relation::kLess || bound.relation == Relation::kLessOrEqual;
  return below ? -value : value;
}

// One step of Sutherland and Hodgman's clipping: the part of the convex
// polygon on the kept side of the bound.
std::vector<TexturePoint> Clip(const std::vector<TexturePoint>& polygon,
                               const TextureBound& bound) {
  std::vector<TexturePoint> kept;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const TexturePoint& p = polygon[i];
    const TexturePoint& q = polygon[(i + 1) % polygon.size()];
    double mp = Margin(bound, p);
    double mq = Margin(bound, q);
    if (mp >= 0) kept.push_back(p);
    if ((mp >= 0) != (mq >= 0)) {
      double t = mp / (mp - mq);
      // Where the edge crosses the bound; on an edge of the triangle, so
      // the three percents still add up to 100.
      kept.push_back({p.sand + t * (q.sand - p.sand), p.silt + t * (q.silt - p.silt),
                      p.clay + t * (q.clay - p.clay)});
    }
  }
  return kept;
}

} // namespace

std::vector<TexturePoint> RegionPolygon(TextureRegion region) {
  std::vector<TexturePoint> polygon = {{100, 0, 0}, {0, 100, 0}, {0, 0, 100}};
  for (const TextureBound& bound : region) {
    polygon = Clip(polygon, bound);
    if (polygon.size() < 3) return {};
  }
  if (PolygonArea(polygon) <= 1e-9) return {};
  return polygon;
}

double PolygonArea(const std::vector<TexturePoint>& polygon) {
  double twice = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const TexturePoint& p = polygon[i];
    const TexturePoint& q = polygon[(i + 1) % polygon.size()];
    twice += p.silt * q.clay - q.silt * p.clay;
  }
  return std::fabs(twice) / 2;
}

TexturePoint PolygonCentroid(const std::vector<TexturePoint>& polygon) {
  double twice = 0;
  double silt = 0;
  double clay = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const TexturePoint& p = polygon[i];
    const TexturePoint& q = polygon[(i + 1) % polygon.size()];
    double cross = p.silt * q.clay - q.silt * p.clay;
    twice += cross;
    silt += (p.silt + q.silt) * cross;
    clay += (p.clay + q.clay) * cross;
  }
  if (twice == 0)
    return polygon.empty() ? TexturePoint{100.0 / 3, 100.0 / 3, 100.0 / 3} : polygon[0];
  silt /= 3 * twice;
  clay /= 3 * twice;
  return {100 - silt - clay, silt, clay};
}

} // namespace soil
