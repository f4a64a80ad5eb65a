// A set of text boxes that tells whether a box overlaps one of them without
// testing every one: each box is filed under the squares of a grid that its
// extent meets, and a box equal to one filed before is only counted. A box
// is then tested against those of its own squares alone, so that placing n
// names takes time near n, not n², even where all of them crowd one spot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "plot/triangle_layout.h"

namespace soil::tool {

class BoxIndex {
public:
  /// Adds `box` and returns its number: that of an equal box added before,
  /// which then counts twice.
  std::size_t Add(const TextBox& box);

  /// Takes away one adding of the box numbered `number`; once none is
  /// left, it no longer counts.
  void Remove(std::size_t number);

  /// True when `box` overlaps (Overlap) one of the boxes added, one adding
  /// of the box numbered `except` not counted: the same answer as testing
  /// each box added in turn.
  bool Hits(const TextBox& box, std::optional<std::size_t> except = std::nullopt) const;

  /// True while no box was added (removed ones count).
  bool Empty() const { return entries_.empty(); }

private:
  struct Entry {
    std::array<PixelPoint, 4> corners;
    PixelExtent extent;
    std::size_t count;
  };
  // A box as a query tests it.
  struct Query {
    std::array<PixelPoint, 4> corners;
    PixelExtent extent;
  };
  // The squares a box's extent meets, a little grown, as [low, high] in each
  // direction; nothing when they are too many to list.
  struct Squares {
    std::int64_t left, top, right, bottom;
  };
  static std::optional<Squares> SquaresOf(const PixelExtent& extent);
  static std::uint64_t Key(std::int64_t column, std::int64_t row);
  bool HitsEntry(const Query& query, std::uint32_t number, std::optional<std::size_t> except) const;

  std::vector<Entry> entries_;
  std::map<std::array<double, 5>, std::uint32_t> numbers_; // by centre, size and turn
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> squares_;
  std::vector<std::uint32_t> everywhere_; // boxes too large to file
};

} // namespace soil::tool
