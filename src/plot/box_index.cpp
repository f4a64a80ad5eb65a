#include "plot/box_index.h"

#include <cmath>

namespace soil::tool {

namespace {

// The side of a square of the grid, in pixels: about a material's name.
constexpr double kSquare = 16;
// How far a box's extent is grown before its squares are found, so that two
// boxes that Overlap calls overlapping, rounding and all, share a square.
constexpr double kSlack = 1;
// A box that meets more squares than this, in either direction, is tested
// against every query instead.
constexpr std::int64_t kMostSquares = 64;

} // namespace

std::optional<BoxIndex::Squares> BoxIndex::SquaresOf(const PixelExtent& extent) {
  const auto [left, top, right, bottom] = extent;
  // Far out of the picture, or not a number: no squares.
  constexpr double kFar = 1e9;
  if (!(left > -kFar && right < kFar && top > -kFar && bottom < kFar)) return std::nullopt;
  Squares squares{static_cast<std::int64_t>(std::floor((left - kSlack) / kSquare)),
                  static_cast<std::int64_t>(std::floor((top - kSlack) / kSquare)),
                  static_cast<std::int64_t>(std::floor((right + kSlack) / kSquare)),
                  static_cast<std::int64_t>(std::floor((bottom + kSlack) / kSquare))};
  if (squares.right - squares.left >= kMostSquares || squares.bottom - squares.top >= kMostSquares)
    return std::nullopt;
  return squares;
}

std::uint64_t BoxIndex::Key(std::int64_t column, std::int64_t row) {
  // Within ±2^31 (SquaresOf keeps them far nearer).
  return (static_cast<std::uint64_t>(column) << 32) ^
         (static_cast<std::uint64_t>(row) & 0xffffffffU);
}

std::size_t BoxIndex::Add(const TextBox& box) {
  std::array<double, 5> key = {box.center.x, box.center.y, box.width, box.height, box.angle};
  auto [at, added] = numbers_.emplace(key, static_cast<std::uint32_t>(entries_.size()));
  if (!added) {
    ++entries_[at->second].count;
    return at->second;
  }
  const std::uint32_t number = at->second;
  std::array<PixelPoint, 4> corners = Corners(box);
  entries_.push_back({corners, ExtentOf(corners), 1});
  std::optional<Squares> squares = SquaresOf(entries_.back().extent);
  if (!squares) {
    everywhere_.push_back(number);
    return number;
  }
  for (std::int64_t row = squares->top; row <= squares->bottom; ++row)
    for (std::int64_t column = squares->left; column <= squares->right; ++column)
      squares_[Key(column, row)].push_back(number);
  return number;
}

void BoxIndex::Remove(std::size_t number) {
  if (entries_[number].count > 0) --entries_[number].count;
}

bool BoxIndex::HitsEntry(const Query& query, std::uint32_t number,
                         std::optional<std::size_t> except) const {
  const Entry& entry = entries_[number];
  if (entry.count == 0 || (except == number && entry.count == 1)) return false;
  // Apart already by their extents (the test Overlap makes, on the axes).
  const PixelExtent& a = query.extent;
  const PixelExtent& b = entry.extent;
  if (a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top)
    return false;
  return Overlap(query.corners, entry.corners);
}

bool BoxIndex::Hits(const TextBox& box, std::optional<std::size_t> except) const {
  Query query{Corners(box), {}};
  query.extent = ExtentOf(query.corners);
  for (std::uint32_t number : everywhere_)
    if (HitsEntry(query, number, except)) return true;
  std::optional<Squares> squares = SquaresOf(query.extent);
  if (!squares) {
    for (std::size_t number = 0; number < entries_.size(); ++number)
      if (HitsEntry(query, static_cast<std::uint32_t>(number), except)) return true;
    return false;
  }
  for (std::int64_t row = squares->top; row <= squares->bottom; ++row) {
    for (std::int64_t column = squares->left; column <= squares->right; ++column) {
      auto filed = squares_.find(Key(column, row));
      if (filed == squares_.end()) continue;
      for (std::uint32_t number : filed->second)
        if (HitsEntry(query, number, except)) return true;
    }
  }
  return false;
}

} // namespace soil::tool
