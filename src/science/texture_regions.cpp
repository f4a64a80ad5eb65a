#include "science/texture_regions.h"

#include <algorithm>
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

// Corners that the clipping of two regions computed apart: the same point
// within rounding.
constexpr double kSamePoint = 1e-7;

bool Same(const TexturePoint& a, const TexturePoint& b) {
  return std::fabs(a.silt - b.silt) < kSamePoint && std::fabs(a.clay - b.clay) < kSamePoint;
}

// Where c stands along the segment from a to b (0 at a, 1 at b), when it
// lies on the segment's line; outside [0, 1] (or NaN) otherwise.
double AlongSegment(const TexturePoint& a, const TexturePoint& b, const TexturePoint& c) {
  double dx = b.silt - a.silt;
  double dy = b.clay - a.clay;
  double length2 = dx * dx + dy * dy;
  double cross = dx * (c.clay - a.clay) - dy * (c.silt - a.silt);
  if (std::fabs(cross) > kSamePoint * std::sqrt(length2)) return -1;
  return (dx * (c.silt - a.silt) + dy * (c.clay - a.clay)) / length2;
}

struct Edge {
  TexturePoint from;
  TexturePoint to;
};

// The edges of the pieces, each cut at the corners of the other pieces
// that lie on it, so that an edge two pieces share is the same pair of
// points in both.
std::vector<Edge> CutEdges(const std::vector<std::vector<TexturePoint>>& pieces) {
  std::vector<Edge> edges;
  for (const std::vector<TexturePoint>& piece : pieces) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const TexturePoint& a = piece[i];
      const TexturePoint& b = piece[(i + 1) % piece.size()];
      if (Same(a, b)) continue;
      std::vector<std::pair<double, TexturePoint>> cuts;
      for (const std::vector<TexturePoint>& other : pieces)
        for (const TexturePoint& c : other) {
          double t = AlongSegment(a, b, c);
          if (t > 0 && t < 1 && !Same(c, a) && !Same(c, b)) cuts.emplace_back(t, c);
        }
      std::sort(cuts.begin(), cuts.end(),
                [](const auto& x, const auto& y) { return x.first < y.first; });
      TexturePoint from = a;
      for (const auto& cut : cuts) {
        if (Same(cut.second, from)) continue;
        edges.push_back({from, cut.second});
        from = cut.second;
      }
      edges.push_back({from, b});
    }
  }
  return edges;
}

} // namespace

std::vector<TexturePoint> ClassPolygon(const TextureClassRow& row) {
  std::vector<std::vector<TexturePoint>> pieces;
  for (TextureRegion region : row.union_of) {
    std::vector<TexturePoint> polygon = RegionPolygon(region);
    if (!polygon.empty()) pieces.push_back(std::move(polygon));
  }
  if (pieces.size() <= 1) return pieces.empty() ? std::vector<TexturePoint>{} : pieces[0];

  // An edge that two pieces share runs both ways (the pieces turn alike)
  // and lies inside the class: it goes. What remains is the outline.
  std::vector<Edge> cut = CutEdges(pieces);
  std::vector<Edge> outline;
  for (const Edge& e : cut) {
    bool shared = std::any_of(cut.begin(), cut.end(), [&](const Edge& f) {
      return Same(f.from, e.to) && Same(f.to, e.from);
    });
    if (!shared) outline.push_back(e);
  }
  // Followed edge to edge from the first, back to its start.
  std::vector<TexturePoint> chain = {outline.front().from};
  TexturePoint at = outline.front().to;
  while (!Same(at, chain.front()) && chain.size() <= outline.size()) {
    chain.push_back(at);
    auto next = std::find_if(outline.begin(), outline.end(),
                             [&](const Edge& e) { return Same(e.from, at); });
    if (next == outline.end()) break;
    at = next->to;
  }
  // The corners where the outline turns.
  std::vector<TexturePoint> polygon;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const TexturePoint& before = chain[(i + chain.size() - 1) % chain.size()];
    const TexturePoint& after = chain[(i + 1) % chain.size()];
    double t = AlongSegment(before, after, chain[i]);
    if (!(t > 0 && t < 1)) polygon.push_back(chain[i]);
  }
  return polygon;
}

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
