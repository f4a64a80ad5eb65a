#include "plot/material_names.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <optional>

#include "plot/box_index.h"
#include "plot/svg_text.h"

namespace soil::tool {

namespace {

// How far a material's name stands from its dot.
constexpr double kNameGap = 3;
// Where the materials' names may stand: the triangle's part of the
// document, right of the conductivity panel and above the legend.
constexpr PixelExtent kNameArea = {kConductivityLeft + kPanelSize + 20, kPanelTop - 40,
                                   kDocumentWidth - 4, kLegendTop - 20};
// Near the dots, a name is tried at each place of a grid of kNearStep
// pixels up to kNearField pixels from them; further out on rings, as the
// distance from them to the name's nearest edge, in kDirections directions.
// The last resort of a crowd looks wider, in more directions.
constexpr double kNearStep = 3;
constexpr double kNearField = 40;
constexpr double kWideNearField = 60;
constexpr std::array<double, 6> kRings = {48, 60, 75, 95, 120, 150};
constexpr int kDirections = 24;
constexpr int kWideDirections = 48;
// How far a leader line stops short of its name, and how far beyond a dot's
// centre it starts: off the circle's square, whichever way it leaves.
constexpr double kLeaderGap = 1.5;
constexpr double kLeaderStart = kDotReach + 1.5;
constexpr double kShortestLeader = 3;
// The thickness a line keeps clear: the class outlines', the ticks' and
// the leaders' strokes, rounded up; and how far a name keeps off anything.
constexpr double kLineRoom = 1;
constexpr double kClearance = 0.25;
// Names of one label are joined while they take no more room than this.
constexpr double kMostJoinedRoom = 160;
constexpr std::size_t kMostJoinedNames = 4;
// Dots nearer than this cover each other; the spots of a dot left without
// a name are named with those of the dots over it, at most this many times.
constexpr double kCovering = 2 * kDotReach;
constexpr int kMostMerges = 4;
constexpr double kMostSpan = 32;
// Spots nearer than this crowd each other.
constexpr double kNear = 24;
// The groups whose labels a group without a place may take its first
// choice from: those within this many pixels. Each such placing counts
// against a budget of this many per group.
constexpr double kRepairReach = 60;
constexpr std::size_t kRepairBudget = 4;
// The places tried for the names, at most, over all the placing and placing
// again, by the spots: enough for a crowd to be tried in full, and the time
// of the whole bounded by the number of spots.
constexpr std::size_t kWorkPerSpot = 16000;

bool Usable(PixelPoint p) {
  return std::fabs(p.x) < 1e9 && std::fabs(p.y) < 1e9;
}

// The dots at one spot (the same pixel, to half a pixel), in the order the
// spots first come.
struct Spot {
  PixelPoint at;
  std::vector<std::size_t> points;
};
std::vector<Spot> SpotsOf(std::span<const PixelPoint> dots) {
  std::vector<Spot> spots;
  std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> spot_at;
  for (std::size_t i = 0; i < dots.size(); ++i) {
    // Far off the picture, or not a number: a spot of its own.
    if (!Usable(dots[i])) {
      spots.push_back({dots[i], {i}});
      continue;
    }
    std::pair<std::int64_t, std::int64_t> key{std::llround(dots[i].x * 2),
                                              std::llround(dots[i].y * 2)};
    auto [at, added] = spot_at.emplace(key, spots.size());
    if (added) spots.push_back({dots[i], {}});
    spots[at->second].points.push_back(i);
  }
  return spots;
}

// The spots by the squares of kNear pixels they stand in, to find those
// near one another without trying every pair.
class SpotGrid {
public:
  explicit SpotGrid(std::span<const Spot> spots) : spots_(spots) {
    for (std::size_t s = 0; s < spots.size(); ++s)
      if (Usable(spots[s].at)) cells_[CellOf(spots[s].at)].push_back(s);
  }

  // Calls `visit` with each other spot within `reach` (at most kNear) of
  // spot `s`, and their distance.
  void ForEachNear(std::size_t s, double reach,
                   const std::function<void(std::size_t, double)>& visit) const {
    if (!Usable(spots_[s].at)) return;
    auto [column, row] = CellOf(spots_[s].at);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        auto found = cells_.find({column + dx, row + dy});
        if (found == cells_.end()) continue;
        for (std::size_t other : found->second) {
          double distance = PixelDistance(spots_[s].at, spots_[other].at);
          if (other != s && distance < reach) visit(other, distance);
        }
      }
  }

private:
  static std::pair<std::int64_t, std::int64_t> CellOf(PixelPoint p) {
    return {std::llround(std::floor(p.x / kNear)), std::llround(std::floor(p.y / kNear))};
  }

  std::span<const Spot> spots_;
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>> cells_;
};

// Spots named by one label: their dots, the middle of those and their
// extent, and the materials, in the order of `dots`.
struct Group {
  std::vector<PixelPoint> dots;
  PixelPoint at{};
  PixelExtent extent{};
  std::vector<std::size_t> points;

  // How far the dots reach beyond `at` in the direction `u`.
  double Reach(PixelPoint u) const {
    double reach = 0;
    for (const PixelPoint& dot : dots)
      reach = std::max(reach, (dot.x - at.x) * u.x + (dot.y - at.y) * u.y);
    return reach;
  }
};

// The groups of the spots, each set of spots under one root of `roots` (a
// union-find forest over the spots) one group, in the order of their first
// material.
std::vector<Group> GroupsOf(std::span<const Spot> spots, std::vector<std::size_t>& roots) {
  auto root = [&](std::size_t s) {
    while (roots[s] != s)
      s = roots[s] = roots[roots[s]];
    return s;
  };
  std::map<std::size_t, std::size_t> group_of_root;
  std::vector<Group> groups;
  for (std::size_t s = 0; s < spots.size(); ++s) {
    auto [at, added] = group_of_root.emplace(root(s), groups.size());
    if (added) groups.emplace_back();
    Group& group = groups[at->second];
    group.dots.push_back(spots[s].at);
    group.points.insert(group.points.end(), spots[s].points.begin(), spots[s].points.end());
  }
  for (Group& group : groups) {
    std::sort(group.points.begin(), group.points.end());
    group.extent = ExtentOf(group.dots);
    PixelPoint sum{0, 0};
    for (const PixelPoint& dot : group.dots)
      sum = {sum.x + dot.x, sum.y + dot.y};
    group.at = {sum.x / static_cast<double>(group.dots.size()),
                sum.y / static_cast<double>(group.dots.size())};
  }
  std::sort(groups.begin(), groups.end(),
            [](const Group& a, const Group& b) { return a.points.front() < b.points.front(); });
  return groups;
}

// The groups in the order their names are placed: the most crowded first,
// as they have the fewest places (each dot of another group within kNear
// pixels counts the more the nearer it is); else in their order.
std::vector<std::size_t> CrowdedFirst(std::span<const Group> groups) {
  std::vector<Spot> middles;
  for (const Group& group : groups)
    middles.push_back({group.at, {}});
  SpotGrid grid(middles);
  std::vector<double> crowd(groups.size(), 0);
  for (std::size_t g = 0; g < groups.size(); ++g)
    grid.ForEachNear(g, kNear,
                     [&](std::size_t /*other*/, double distance) { crowd[g] += kNear - distance; });
  std::vector<std::size_t> order(groups.size());
  for (std::size_t g = 0; g < order.size(); ++g)
    order[g] = g;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return crowd[a] > crowd[b]; });
  return order;
}

// The names of a group's materials, joined by commas: nothing where one is
// empty or they are too many or too long together.
std::optional<std::string> JoinedNames(std::span<const std::size_t> points,
                                       std::span<const std::string> names) {
  if (points.size() > kMostJoinedNames) return std::nullopt;
  std::string joined;
  for (std::size_t point : points) {
    if (names[point].empty()) return std::nullopt;
    if (!joined.empty()) joined += ", ";
    joined += names[point];
  }
  if (points.size() > 1 && TextRoom(joined, kMaterialFontSize) > kMostJoinedRoom)
    return std::nullopt;
  return joined;
}

// The key's numbers of `count` dots from `first` on: "7", "7, 8", "7–9".
std::string NumbersText(std::size_t first, std::size_t count) {
  std::string text = std::to_string(first);
  if (count == 2) text += ", " + std::to_string(first + 1);
  if (count > 2) text += "\xE2\x80\x93" + std::to_string(first + count - 1);
  return text;
}

// A label placed, and the numbers of its boxes in the placer's indexes.
struct Kept {
  TriangleLabel label;
  std::size_t text = 0;
  std::optional<std::size_t> leader;
  std::size_t blocked_text = 0;
  std::optional<std::size_t> blocked_leader;
};

// The names placed so far and what they keep off.
class NamePlacer {
public:
  // `work`: how many more places may be tried, by all placers together.
  NamePlacer(std::span<const ClassLabel> classes, std::span<const Spot> spots, std::size_t& work)
      : work_(work) {
    auto text = [&](const TextBox& box) {
      texts_.Add(box);
      blocked_.Add(box);
    };
    for (const ClassLabel& label : classes) {
      text(label.box);
      for (std::size_t i = 0; i < label.outline.size(); ++i)
        blocked_.Add(SegmentBox({label.outline[i], label.outline[(i + 1) % label.outline.size()]},
                                kLineRoom));
    }
    for (const FrameText& frame : TriangleFrameTexts())
      text(FrameTextBox(frame));
    text(FrameTextBox(TriangleTitle()));
    for (const Segment& tick : TriangleTicks())
      blocked_.Add(SegmentBox(tick, kLineRoom));
    for (const Spot& spot : spots) {
      blocked_.Add(DotBox(spot.at));
      markers_.Add({spot.at, 2 * kTextureDotRadius, 2 * kTextureDotRadius});
    }
  }

  // The first free place for `text` beside the group's dots or off them,
  // which is then kept.
  std::optional<Kept> Place(const std::string& text, const Group& group) {
    const double width = TextRoom(text, kMaterialFontSize);
    const double height = kMaterialFontSize * (kTextAscent + kTextDescent);
    if (width <= 0 || work_ == 0) return std::nullopt;
    const auto [left, top, right, bottom] = group.extent;
    const double middle_x = (left + right) / 2;
    const double middle_y = (top + bottom) / 2;
    const double side = kTextureDotRadius + kNameGap;
    struct Beside {
      PixelPoint centre;
      std::string_view anchor;
    };
    const std::array<Beside, 8> beside = {{
        {{right + side + width / 2, top - side / 2 - height / 2}, "start"},
        {{right + side + width / 2, bottom + side / 2 + height / 2}, "start"},
        {{left - side - width / 2, top - side / 2 - height / 2}, "end"},
        {{left - side - width / 2, bottom + side / 2 + height / 2}, "end"},
        {{middle_x, top - side - height / 2}, "middle"},
        {{middle_x, bottom + side + height / 2}, "middle"},
        {{right + side + width / 2, middle_y}, "start"},
        {{left - side - width / 2, middle_y}, "end"},
    }};
    for (const Beside& place : beside) {
      TextBox box = LineBox(place.centre, width, kMaterialFontSize);
      if (Free(box)) return Keep({text, box, place.anchor, {}, std::nullopt});
    }
    if (std::optional<Kept> near = PlaceNear(text, width, group)) return near;
    const PixelPoint d = group.at;
    for (double ring : kRings) {
      for (int k = 0; k < directions_; ++k) {
        PixelPoint u = Direction(d, k, directions_);
        double reach = group.Reach(u);
        // The ray from the dots meets the box's edge at the ring.
        double exit = std::min(std::fabs(u.x) > 1e-9 ? width / 2 / std::fabs(u.x) : 1e9,
                               std::fabs(u.y) > 1e-9 ? height / 2 / std::fabs(u.y) : 1e9);
        double out = reach + ring;
        TextBox box =
            LineBox({d.x + u.x * (out + exit), d.y + u.y * (out + exit)}, width, kMaterialFontSize);
        if (!Free(box)) continue;
        double start = reach + kLeaderStart;
        Segment leader{{d.x + u.x * start, d.y + u.y * start},
                       {d.x + u.x * (out - kLeaderGap), d.y + u.y * (out - kLeaderGap)}};
        TextBox line = SegmentBox(leader, kLineRoom);
        if (!LeaderFree(line)) continue;
        std::string_view anchor = u.x > 0.35 ? "start" : u.x < -0.35 ? "end" : "middle";
        return Keep({text, box, anchor, {}, leader});
      }
    }
    return std::nullopt;
  }

  // The nearest free place on a grid around the group's dots, the nearer
  // ones first (the directions away from the triangle's middle first among
  // those as near), with a leader line from the dot nearest it where it
  // stands off them.
  std::optional<Kept> PlaceNear(const std::string& text, double width, const Group& group) {
    const double height = kMaterialFontSize * (kTextAscent + kTextDescent);
    const auto [left, top, right, bottom] = group.extent;
    const PixelPoint middle{(left + right) / 2, (top + bottom) / 2};
    const double half_x = (right - left) / 2 + width / 2;
    const double half_y = (bottom - top) / 2 + height / 2;
    const double away = AwayAngle(group.at);
    // The grid's places in rounds of one distance, each round in the order
    // of its turn from the direction away from the middle.
    const std::vector<Offset>& offsets = OffsetsFor(half_x, half_y);
    Spend(offsets.size() / 8);
    struct Candidate {
      PixelPoint centre;
      double turn;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(offsets.size());
    for (std::size_t first = 0; first < offsets.size();) {
      std::size_t end = first;
      while (end < offsets.size() && offsets[end].round == offsets[first].round)
        ++end;
      const auto from = static_cast<std::ptrdiff_t>(candidates.size());
      for (std::size_t i = first; i < end; ++i)
        candidates.push_back(
            {{middle.x + offsets[i].dx, middle.y + offsets[i].dy},
             std::fabs(std::remainder(offsets[i].angle - away, 2 * std::numbers::pi))});
      std::sort(candidates.begin() + from, candidates.end(),
                [](const Candidate& a, const Candidate& b) { return a.turn < b.turn; });
      first = end;
    }
    for (const Candidate& candidate : candidates) {
      TextBox box = LineBox(candidate.centre, width, kMaterialFontSize);
      if (!Free(box)) continue;
      const PixelExtent edges{box.center.x - width / 2, box.center.y - height / 2,
                              box.center.x + width / 2, box.center.y + height / 2};
      std::string_view anchor = edges.left > right   ? "start"
                                : edges.right < left ? "end"
                                                     : "middle";
      // The dot nearest the box: beside it where the box is that near, else
      // with a leader line from it that aims at the box's middle.
      PixelPoint from = group.dots.front();
      double nearest = std::numeric_limits<double>::infinity();
      for (const PixelPoint& dot : group.dots) {
        PixelPoint q{std::clamp(dot.x, edges.left, edges.right),
                     std::clamp(dot.y, edges.top, edges.bottom)};
        if (PixelDistance(dot, q) < nearest) {
          nearest = PixelDistance(dot, q);
          from = dot;
        }
      }
      const double length = PixelDistance(from, box.center);
      const PixelPoint u{(box.center.x - from.x) / length, (box.center.y - from.y) / length};
      const double inside = std::min(std::fabs(u.x) > 1e-9 ? width / 2 / std::fabs(u.x) : 1e9,
                                     std::fabs(u.y) > 1e-9 ? height / 2 / std::fabs(u.y) : 1e9);
      const double end = length - inside - kLeaderGap;
      if (nearest <= kTextureDotRadius + kNameGap + 2 || end < kLeaderStart + kShortestLeader)
        return Keep({text, box, anchor, {}, std::nullopt});
      Segment leader{{from.x + u.x * kLeaderStart, from.y + u.y * kLeaderStart},
                     {from.x + u.x * end, from.y + u.y * end}};
      TextBox line = SegmentBox(leader, kLineRoom);
      if (!LeaderFree(line)) continue;
      return Keep({text, box, anchor, {}, leader});
    }
    return std::nullopt;
  }

  // From now on, a leader line may cross those placed before, and names are
  // looked for wider: the last resort of a crowd.
  void LastResort() {
    leaders_cross_ = true;
    near_field_ = kWideNearField;
    directions_ = kWideDirections;
  }

  bool LeaderFree(const TextBox& line) const {
    return !texts_.Hits(line) && (leaders_cross_ || !leaders_.Hits(line)) && !markers_.Hits(line);
  }

  void Spend(std::size_t places) { work_ -= std::min(work_, places); }

  // A place of the grid around a group's dots: its offset from their
  // middle, its direction, and the round of its distance from them (in
  // steps of 2 pixels).
  struct Offset {
    double dx;
    double dy;
    double angle;
    long round;
  };
  // The places of the grid for a name whose box, together with the dots'
  // extent, reaches `half_x` and `half_y` from their middle, nearest first:
  // worked out once for each size.
  const std::vector<Offset>& OffsetsFor(double half_x, double half_y) {
    std::array<long, 3> key{std::lround(half_x * 8), std::lround(half_y * 8),
                            std::lround(near_field_)};
    auto [at, added] = offsets_.emplace(key, std::vector<Offset>{});
    if (!added) return at->second;
    std::vector<Offset>& offsets = at->second;
    const auto columns = static_cast<int>((half_x + near_field_) / kNearStep);
    const auto rows = static_cast<int>((half_y + near_field_) / kNearStep);
    for (int row = -rows; row <= rows; ++row)
      for (int column = -columns; column <= columns; ++column) {
        double dx = column * kNearStep;
        double dy = row * kNearStep;
        double gap = PixelDistance(
            {std::max(0.0, std::fabs(dx) - half_x), std::max(0.0, std::fabs(dy) - half_y)}, {0, 0});
        if (gap <= kDotReach || gap > near_field_) continue;
        offsets.push_back({dx, dy, std::atan2(dy, dx), std::lround(gap / 2)});
      }
    std::stable_sort(offsets.begin(), offsets.end(),
                     [](const Offset& a, const Offset& b) { return a.round < b.round; });
    return offsets;
  }

  bool Free(const TextBox& box) {
    if (work_ == 0) return false;
    Spend(1);
    const auto [left, top, right, bottom] = ExtentOf(Corners(box));
    if (left < kNameArea.left || right > kNameArea.right || top < kNameArea.top ||
        bottom > kNameArea.bottom)
      return false;
    // Apart by a little more than the rounding of the document's numbers.
    TextBox room = box;
    room.width += 2 * kClearance;
    room.height += 2 * kClearance;
    return !blocked_.Hits(room);
  }

  // Takes a label placed away again, and puts it back.
  void Remove(const Kept& kept) {
    texts_.Remove(kept.text);
    blocked_.Remove(kept.blocked_text);
    if (kept.leader) leaders_.Remove(*kept.leader);
    if (kept.blocked_leader) blocked_.Remove(*kept.blocked_leader);
  }
  void Restore(const Kept& kept) { Keep(kept.label); }

private:
  Kept Keep(TriangleLabel label) {
    Kept kept{std::move(label), 0, std::nullopt, 0, std::nullopt};
    kept.text = texts_.Add(kept.label.box);
    kept.blocked_text = blocked_.Add(kept.label.box);
    if (kept.label.leader) {
      TextBox line = SegmentBox(*kept.label.leader, kLineRoom);
      kept.leader = leaders_.Add(line);
      kept.blocked_leader = blocked_.Add(line);
    }
    return kept;
  }

  // The k-th of `directions` directions off the dots at `d`: away from the triangle's middle
  // first, then turning further from that both ways in turn.
  static PixelPoint Direction(PixelPoint d, int k, int directions) {
    int turn = (k + 1) / 2 * (k % 2 == 1 ? 1 : -1);
    double angle = AwayAngle(d) + turn * 2 * std::numbers::pi / directions;
    return {std::cos(angle), std::sin(angle)};
  }

  // The direction from the triangle's middle to `d` (up and right from the
  // middle itself), in radians.
  static double AwayAngle(PixelPoint d) {
    const PixelPoint middle = TrianglePixel({100.0 / 3, 100.0 / 3, 100.0 / 3});
    if (PixelDistance(d, middle) < 1) return -std::numbers::pi / 4;
    return std::atan2(d.y - middle.y, d.x - middle.x);
  }

  BoxIndex texts_;   // class names, frame texts and names placed
  BoxIndex leaders_; // leader lines drawn
  // What a name keeps off: the texts, the leaders, the class outlines (the
  // triangle's edges among them), the ticks and the dots.
  BoxIndex blocked_;
  // The same as the circle's square: what a leader line keeps off, the
  // corners of the dots' boxes being mostly empty.
  BoxIndex markers_;
  std::map<std::array<long, 3>, std::vector<Offset>> offsets_;
  std::size_t& work_;
  bool leaders_cross_ = false;
  double near_field_ = kNearField;
  int directions_ = kDirections;
};

// Each group's label, placed on a placer of its own: the names first, then
// numbers for the groups left without a place, so that a number only takes
// room that no name could use. A group that finds no place takes the first
// choice from the groups near it, whose labels are then placed again after
// it, where they all find one (while the budget of such placings lasts).
struct Placing {
  std::vector<std::optional<Kept>> labels;
  std::vector<bool> numbered;
};

class GroupPlacer {
public:
  GroupPlacer(std::span<const Group> groups, std::span<const Spot> spots,
              std::span<const ClassLabel> classes, std::size_t& work)
      : groups_(groups), placer_(classes, spots, work),
        order_(CrowdedFirst(groups)), placing_{std::vector<std::optional<Kept>>(groups.size()),
                                               std::vector<bool>(groups.size(), false)},
        budget_(kRepairBudget * (groups.size() + 1)) {}

  // Places `text_of(g)` for each group left without a label that has one.
  void PlaceAll(const std::function<std::optional<std::string>(std::size_t)>& text_of,
                bool numbers) {
    std::vector<std::size_t> tried;
    for (std::size_t g : order_) {
      if (placing_.labels[g]) continue;
      std::optional<std::string> text = text_of(g);
      if (!text) continue;
      tried.push_back(g);
      placing_.labels[g] = placer_.Place(*text, groups_[g]);
    }
    for (std::size_t g : tried)
      if (!placing_.labels[g]) Repair(g, *text_of(g));
    for (std::size_t g : tried)
      placing_.numbered[g] = numbers && placing_.labels[g].has_value();
  }

  bool Labelled(std::size_t g) const { return placing_.labels[g].has_value(); }
  void LastResort() { placer_.LastResort(); }
  Placing Take() { return std::move(placing_); }

private:
  // Places group `g` before its neighbours, which are placed again.
  void Repair(std::size_t g, const std::string& text) {
    std::vector<std::size_t> near;
    for (std::size_t h : order_)
      if (h != g && placing_.labels[h] &&
          PixelDistance(groups_[h].at, groups_[g].at) < kRepairReach)
        near.push_back(h);
    if (near.empty()) return;
    // The neighbours again in their order, then the nearest first, then the
    // farthest first.
    std::vector<std::size_t> nearest = near;
    std::stable_sort(nearest.begin(), nearest.end(), [&](std::size_t a, std::size_t b) {
      return PixelDistance(groups_[a].at, groups_[g].at) <
             PixelDistance(groups_[b].at, groups_[g].at);
    });
    std::vector<std::size_t> farthest(nearest.rbegin(), nearest.rend());
    for (const std::vector<std::size_t>* again : {&near, &nearest, &farthest})
      if (TryFirst(g, text, *again)) return;
  }

  // Places group `g` before the groups `near`, whose labels are taken away
  // and placed again in that order; keeps the new places where all find
  // one, else the old.
  bool TryFirst(std::size_t g, const std::string& text, const std::vector<std::size_t>& near) {
    if (near.size() + 1 > budget_) return false;
    budget_ -= near.size() + 1;
    for (std::size_t h : near)
      placer_.Remove(*placing_.labels[h]);
    std::vector<Kept> placed;
    std::optional<Kept> first = placer_.Place(text, groups_[g]);
    bool all = first.has_value();
    for (std::size_t h : near) {
      if (!all) break;
      std::optional<Kept> again = placer_.Place(placing_.labels[h]->label.text, groups_[h]);
      if (again)
        placed.push_back(std::move(*again));
      else
        all = false;
    }
    if (!all) {
      if (first) placer_.Remove(*first);
      for (const Kept& kept : placed)
        placer_.Remove(kept);
      for (std::size_t h : near)
        placer_.Restore(*placing_.labels[h]);
      return false;
    }
    placing_.labels[g] = std::move(first);
    for (std::size_t i = 0; i < near.size(); ++i)
      placing_.labels[near[i]] = std::move(placed[i]);
    return true;
  }

  std::span<const Group> groups_;
  NamePlacer placer_;
  std::vector<std::size_t> order_;
  Placing placing_;
  std::size_t budget_;
};

Placing PlaceGroups(std::span<const Group> groups, std::span<const Spot> spots,
                    std::span<const std::string> names, std::span<const ClassLabel> classes,
                    std::size_t& work) {
  GroupPlacer placer(groups, spots, classes, work);
  placer.PlaceAll([&](std::size_t g) { return JoinedNames(groups[g].points, names); }, false);
  // The numbers as they would be given; closed up once placed.
  std::vector<std::size_t> first_number(groups.size());
  std::size_t next = 1;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (placer.Labelled(g)) continue;
    first_number[g] = next;
    next += groups[g].points.size();
  }
  auto numbers = [&](std::size_t g) {
    return NumbersText(first_number[g], groups[g].points.size());
  };
  placer.PlaceAll(numbers, true);
  placer.LastResort();
  placer.PlaceAll(numbers, true);
  return placer.Take();
}

// How many dots the labels of a placing name.
std::size_t NamedPoints(std::span<const Group> groups, const Placing& placing) {
  std::size_t named = 0;
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (placing.labels[g]) named += groups[g].points.size();
  return named;
}

} // namespace

TriangleNames PlaceMaterialNames(std::span<const PixelPoint> dots,
                                 std::span<const std::string> names,
                                 std::span<const ClassLabel> classes) {
  const std::vector<Spot> spots = SpotsOf(dots);
  const SpotGrid grid(spots);
  std::vector<std::size_t> roots(spots.size());
  for (std::size_t s = 0; s < roots.size(); ++s)
    roots[s] = s;
  auto root = [&](std::size_t s) {
    while (roots[s] != s)
      s = roots[s] = roots[roots[s]];
    return s;
  };
  std::vector<Group> groups = GroupsOf(spots, roots);
  // Each placing may take half of the work left, so that placing again
  // after a merge still has some.
  std::size_t work = kWorkPerSpot * (spots.size() + 1);
  auto place = [&](std::span<const Group> these) {
    std::size_t share = work / 2;
    std::size_t left = share;
    Placing placing = PlaceGroups(these, spots, names, classes, left);
    work -= share - left;
    return placing;
  };
  Placing placing = place(groups);
  // A spot left without a name is named together with the spots whose dots
  // cover its own, and everything placed again; so long as a group's dots
  // stay within kMostSpan of one another every way, so that one label
  // still names one place.
  std::vector<PixelExtent> extents;
  extents.reserve(spots.size());
  for (const Spot& spot : spots)
    extents.push_back({spot.at.x, spot.at.y, spot.at.x, spot.at.y});
  std::vector<Group> best_groups = groups;
  Placing best = placing;
  for (int merge = 0; merge < kMostMerges; ++merge) {
    std::vector<bool> unnamed(dots.size(), false);
    for (std::size_t g = 0; g < groups.size(); ++g)
      if (!placing.labels[g])
        for (std::size_t point : groups[g].points)
          unnamed[point] = true;
    bool merged = false;
    for (std::size_t s = 0; s < spots.size(); ++s) {
      if (!unnamed[spots[s].points.front()]) continue;
      grid.ForEachNear(s, kCovering, [&](std::size_t other, double /*distance*/) {
        std::size_t a = root(s);
        std::size_t b = root(other);
        if (a == b) return;
        const PixelExtent& ea = extents[a];
        const PixelExtent& eb = extents[b];
        PixelExtent both{std::min(ea.left, eb.left), std::min(ea.top, eb.top),
                         std::max(ea.right, eb.right), std::max(ea.bottom, eb.bottom)};
        if (both.right - both.left > kMostSpan || both.bottom - both.top > kMostSpan) return;
        roots[std::max(a, b)] = std::min(a, b);
        extents[std::min(a, b)] = both;
        merged = true;
      });
    }
    if (!merged || work == 0) break;
    std::vector<Group> merged_groups = GroupsOf(spots, roots);
    Placing again = place(merged_groups);
    // Kept where it names more of the dots.
    if (NamedPoints(merged_groups, again) > NamedPoints(best_groups, best)) {
      best_groups = merged_groups;
      best = again;
    }
    groups = std::move(merged_groups);
    placing = std::move(again);
  }
  groups = std::move(best_groups);
  placing = std::move(best);
  // The numbers of the groups left without any label given up, the others'
  // closed up: no more digits than those placed, so that each text keeps
  // within its room.
  TriangleNames placed;
  placed.numbers.resize(dots.size());
  std::size_t next = 1;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (!placing.labels[g]) continue;
    TriangleLabel& label = placing.labels[g]->label;
    if (placing.numbered[g]) {
      label.text = NumbersText(next, groups[g].points.size());
      for (std::size_t point : groups[g].points)
        placed.numbers[point] = next++;
    }
    label.points = groups[g].points;
    placed.labels.push_back(std::move(label));
  }
  return placed;
}

} // namespace soil::tool
