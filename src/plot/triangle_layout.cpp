#include "plot/triangle_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "plot/box_index.h"
#include "plot/svg_text.h"
#include "science/texture_regions.h"

namespace soil::tool {

namespace {

// The class names' sizes, largest first, and their room: at least kMargin
// pixels from the outline, kComfort pixels preferred.
constexpr std::array<double, 4> kClassFontSizes = {10, 9, 8, 7};
constexpr double kMargin = 2;
constexpr double kComfort = 5;
// How much smaller a class's name may get to keep off the materials' dots,
// and how small at the least.
constexpr double kDotShrink = 4;
constexpr double kSmallestOffDots = 6;
// The spacing of the places tried for a class's name, in pixels.
constexpr double kGridStep = 2;

double Cross(PixelPoint o, PixelPoint a, PixelPoint b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double PointToSegment(PixelPoint p, PixelPoint a, PixelPoint b) {
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return PixelDistance(p, {a.x + t * dx, a.y + t * dy});
}

bool SegmentsCross(PixelPoint a, PixelPoint b, PixelPoint c, PixelPoint d) {
  double d1 = Cross(c, d, a);
  double d2 = Cross(c, d, b);
  double d3 = Cross(a, b, c);
  double d4 = Cross(a, b, d);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

double SegmentToSegment(PixelPoint a, PixelPoint b, PixelPoint c, PixelPoint d) {
  if (SegmentsCross(a, b, c, d)) return 0;
  return std::min({PointToSegment(a, c, d), PointToSegment(b, c, d), PointToSegment(c, a, b),
                   PointToSegment(d, a, b)});
}

// Even-odd rule: a ray to the right crosses the outline an odd number of
// times.
bool PointInPolygon(PixelPoint p, std::span<const PixelPoint> polygon) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const PixelPoint& a = polygon[i];
    const PixelPoint& b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x))
      inside = !inside;
  }
  return inside;
}

// The least distance between the box's edges and the polygon's.
double Clearance(const TextBox& box, std::span<const PixelPoint> polygon) {
  std::array<PixelPoint, 4> corners = Corners(box);
  double least = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < corners.size(); ++i)
    for (std::size_t j = 0; j < polygon.size(); ++j)
      least = std::min(least, SegmentToSegment(corners[i], corners[(i + 1) % corners.size()],
                                               polygon[j], polygon[(j + 1) % polygon.size()]));
  return least;
}

// The turns of the outline's edges, within (-90, 90] degrees, upright ones
// left out (they are tried first).
std::vector<double> EdgeAngles(std::span<const PixelPoint> outline) {
  std::vector<double> angles;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const PixelPoint& a = outline[i];
    const PixelPoint& b = outline[(i + 1) % outline.size()];
    double angle = std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi;
    if (angle > 90) angle -= 180;
    if (angle <= -90) angle += 180;
    if (std::fabs(angle) < 1) continue;
    bool known = std::any_of(angles.begin(), angles.end(),
                             [&](double other) { return std::fabs(other - angle) < 1; });
    if (!known) angles.push_back(angle);
  }
  return angles;
}

// The best place for a box of this size and turn inside the outline: the
// nearest to `centre` among those with the most room up to kComfort.
std::optional<TextBox> BestPlace(std::span<const PixelPoint> outline, PixelPoint centre,
                                 double width, double font_size, double angle,
                                 const BoxIndex& avoid) {
  const auto [left, top, right, bottom] = ExtentOf(outline);
  std::optional<TextBox> best;
  double best_room = 0;
  double best_distance = 0;
  const auto rows = static_cast<int>((bottom - top) / kGridStep);
  const auto columns = static_cast<int>((right - left) / kGridStep);
  for (int row = 0; row <= rows; ++row) {
    double y = top + row * kGridStep;
    for (int column = 0; column <= columns; ++column) {
      double x = left + column * kGridStep;
      TextBox box = LineBox({x, y}, width, font_size, angle);
      // As InsidePolygon, with the room kept.
      if (!PointInPolygon(Corners(box)[0], outline)) continue;
      double room = Clearance(box, outline);
      if (room < kMargin || avoid.Hits(box)) continue;
      room = std::min(room, kComfort);
      double distance = PixelDistance(box.center, centre);
      if (!best || room > best_room || (room == best_room && distance < best_distance)) {
        best = box;
        best_room = room;
        best_distance = distance;
      }
    }
  }
  return best;
}

// The first place in the order of the sizes from `sizes`, upright before
// turned, that keeps off `avoid`.
struct SizedPlace {
  TextBox box;
  double font_size;
};
std::optional<SizedPlace> FirstFit(const ClassLabel& label, PixelPoint centre,
                                   std::span<const double> sizes, const BoxIndex& avoid) {
  std::vector<double> turned = EdgeAngles(label.outline);
  for (double size : sizes) {
    double width = TextWidth(label.row->name, size);
    for (bool upright : {true, false}) {
      std::vector<double> angles = upright ? std::vector<double>{0.0} : turned;
      std::optional<TextBox> best;
      for (double angle : angles) {
        std::optional<TextBox> place = BestPlace(label.outline, centre, width, size, angle, avoid);
        if (place &&
            (!best || PixelDistance(place->center, centre) < PixelDistance(best->center, centre)))
          best = place;
      }
      if (best) return SizedPlace{*best, size};
    }
  }
  return std::nullopt;
}

ClassLabel LayOutClass(const TextureClassRow& row, const BoxIndex& dots) {
  std::vector<TexturePoint> polygon = ClassPolygon(row);
  ClassLabel label{&row, {}, {}, kClassFontSizes[0]};
  for (const TexturePoint& corner : polygon)
    label.outline.push_back(TrianglePixel(corner));
  PixelPoint centre = TrianglePixel(PolygonCentroid(polygon));
  std::optional<SizedPlace> place = FirstFit(label, centre, kClassFontSizes, BoxIndex());
  if (!place) {
    label.box = LineBox(centre, TextWidth(row.name, label.font_size), label.font_size);
    return label;
  }
  // Off the dots, at most kDotShrink pixels smaller, where that can be.
  if (!dots.Empty()) {
    std::vector<double> sizes;
    const double smallest = std::max(place->font_size - kDotShrink, kSmallestOffDots);
    for (int step = 0; place->font_size - step >= smallest; ++step)
      sizes.push_back(place->font_size - step);
    if (std::optional<SizedPlace> off = FirstFit(label, centre, sizes, dots)) place = off;
  }
  label.box = place->box;
  label.font_size = place->font_size;
  return label;
}

} // namespace

double PixelDistance(PixelPoint a, PixelPoint b) {
  double dx = a.x - b.x;
  double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

TextBox LineBox(PixelPoint center, double width, double font_size, double angle) {
  return {center, width, font_size * (kTextAscent + kTextDescent), angle};
}

PixelPoint Baseline(const TextBox& box, double font_size) {
  return {box.center.x, box.center.y + font_size * (kTextAscent - kTextDescent) / 2};
}

std::array<PixelPoint, 4> Corners(const TextBox& box) {
  double radians = box.angle * std::numbers::pi / 180;
  // Most boxes stand upright: no turn to work out.
  double c = box.angle == 0 ? 1 : std::cos(radians);
  double s = box.angle == 0 ? 0 : std::sin(radians);
  double w = box.width / 2;
  double h = box.height / 2;
  auto at = [&](double dx, double dy) {
    return PixelPoint{box.center.x + dx * c - dy * s, box.center.y + dx * s + dy * c};
  };
  return {at(-w, -h), at(w, -h), at(w, h), at(-w, h)};
}

PixelExtent ExtentOf(std::span<const PixelPoint> points) {
  PixelExtent extent{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const PixelPoint& p : points) {
    extent.left = std::min(extent.left, p.x);
    extent.right = std::max(extent.right, p.x);
    extent.top = std::min(extent.top, p.y);
    extent.bottom = std::max(extent.bottom, p.y);
  }
  return extent;
}

bool Overlap(const TextBox& a, const TextBox& b) {
  return Overlap(Corners(a), Corners(b));
}

bool Overlap(const std::array<PixelPoint, 4>& ca, const std::array<PixelPoint, 4>& cb) {
  // Two convex boxes are apart when the projections on one of their edges'
  // normals are apart.
  for (const std::array<PixelPoint, 4>* box : {&ca, &cb}) {
    for (std::size_t i = 0; i < 2; ++i) {
      PixelPoint p = (*box)[i];
      PixelPoint q = (*box)[i + 1];
      PixelPoint normal{q.y - p.y, p.x - q.x};
      auto project = [&](const std::array<PixelPoint, 4>& corners) {
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        for (const PixelPoint& c : corners) {
          double v = c.x * normal.x + c.y * normal.y;
          low = std::min(low, v);
          high = std::max(high, v);
        }
        return std::pair{low, high};
      };
      auto [a_low, a_high] = project(ca);
      auto [b_low, b_high] = project(cb);
      if (a_high <= b_low || b_high <= a_low) return false;
    }
  }
  return true;
}

bool InsidePolygon(const TextBox& box, std::span<const PixelPoint> polygon, double margin) {
  // With no edge of the polygon crossing the box, the box is inside as soon
  // as one of its corners is (the polygon has no holes).
  std::array<PixelPoint, 4> corners = Corners(box);
  if (!PointInPolygon(corners[0], polygon)) return false;
  return Clearance(box, polygon) >= margin;
}

TextBox SegmentBox(const Segment& segment, double thickness) {
  double length = PixelDistance(segment.a, segment.b);
  double angle =
      std::atan2(segment.b.y - segment.a.y, segment.b.x - segment.a.x) * 180 / std::numbers::pi;
  return {
      {(segment.a.x + segment.b.x) / 2, (segment.a.y + segment.b.y) / 2}, length, thickness, angle};
}

TextBox DotBox(PixelPoint dot) {
  return {dot, 2 * kDotReach, 2 * kDotReach};
}

std::vector<FrameText> TriangleFrameTexts() {
  std::vector<FrameText> texts;
  for (int k = 10; k < 100; k += 10) {
    double p = k;
    PixelPoint clay = TrianglePixel({100 - p, 0, p});
    texts.push_back({std::to_string(k), {clay.x - 9, clay.y + 4}, "end", 10});
    PixelPoint silt = TrianglePixel({0, p, 100 - p});
    texts.push_back({std::to_string(k), {silt.x + 9, silt.y + 4}, "start", 10});
    PixelPoint sand = TrianglePixel({p, 100 - p, 0});
    texts.push_back({std::to_string(k), {sand.x, sand.y + 18}, "middle", 11});
  }
  PixelPoint left = TrianglePixel({50, 0, 50});
  texts.push_back({"Clay (%)", {left.x - 40, left.y}, "end", 12});
  PixelPoint right = TrianglePixel({0, 50, 50});
  texts.push_back({"Silt (%)", {right.x + 40, right.y}, "start", 12});
  PixelPoint bottom = TrianglePixel({50, 50, 0});
  texts.push_back({"Sand (%)", {bottom.x, bottom.y + 40}, "middle", 12});
  return texts;
}

FrameText TriangleTitle() {
  return {"USDA texture triangle", {TrianglePixel({0, 0, 100}).x, kPanelTop - 20}, "middle", 14};
}

std::vector<Segment> TriangleTicks() {
  std::vector<Segment> ticks;
  for (int k = 10; k < 100; k += 10) {
    double p = k;
    PixelPoint clay = TrianglePixel({100 - p, 0, p});
    ticks.push_back({clay, {clay.x - 6, clay.y}});
    PixelPoint silt = TrianglePixel({0, p, 100 - p});
    ticks.push_back({silt, {silt.x + 6, silt.y}});
    PixelPoint sand = TrianglePixel({p, 100 - p, 0});
    ticks.push_back({sand, {sand.x, sand.y + 6}});
  }
  return ticks;
}

TextBox FrameTextBox(const FrameText& text) {
  double width = TextRoom(text.text, text.font_size);
  double x = text.at.x;
  if (text.anchor == "start") x += width / 2;
  if (text.anchor == "end") x -= width / 2;
  return LineBox({x, text.at.y - text.font_size * (kTextAscent - kTextDescent) / 2}, width,
                 text.font_size);
}

std::vector<ClassLabel> LayOutClasses(std::span<const PixelPoint> dots) {
  BoxIndex dot_boxes;
  for (const PixelPoint& dot : dots)
    dot_boxes.Add(DotBox(dot));
  std::vector<ClassLabel> labels;
  for (const TextureClassRow& row : TextureClasses())
    labels.push_back(LayOutClass(row, dot_boxes));
  return labels;
}

} // namespace soil::tool
