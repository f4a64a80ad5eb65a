// The index of placed boxes against testing every box in turn: the same
// answer for every query, over boxes in a crowd at one spot, on the grid's
// lines, turned, too large to file and far out, with boxes taken away again.
#include "plot/box_index.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace soil::tool {
namespace {

// Whether `box` overlaps one of `boxes`, `except` (a place in `boxes`) not
// counted.
bool HitsAnyOf(const TextBox& box, const std::vector<TextBox>& boxes, std::size_t except) {
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (i != except && Overlap(box, boxes[i])) return true;
  return false;
}

struct Crowd {
  const char* what;
  double spread; // how far from (200, 200) the centres fall, in pixels
  double largest;
  double turn;         // the largest angle, in degrees
  int distinct_places; // 0: any centre; else one of so many
};

TEST(BoxIndex, SameAnswerAsTestingEveryBox) {
  const Crowd crowds[] = {
      {"one spot, names of a few widths", 0, 30, 0, 1},
      {"a few spots in a few pixels", 3, 30, 0, 5},
      {"a cluster across the grid's lines", 20, 30, 0, 0},
      {"across the picture", 400, 40, 0, 0},
      {"turned boxes", 60, 40, 90, 0},
      {"boxes too large to file", 50, 3000, 0, 0},
      {"far beyond the picture", 4e9, 20, 0, 5},
  };
  std::mt19937 random(7);
  auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  for (const Crowd& crowd : crowds) {
    std::vector<PixelPoint> places;
    for (int i = 0; i < crowd.distinct_places; ++i)
      places.push_back(
          {200 + uniform(-crowd.spread, crowd.spread), 200 + uniform(-crowd.spread, crowd.spread)});
    auto random_box = [&] {
      PixelPoint centre = places.empty() ? PixelPoint{200 + uniform(-crowd.spread, crowd.spread),
                                                      200 + uniform(-crowd.spread, crowd.spread)}
                                         : places[random() % places.size()];
      // Few widths, so that equal boxes come again.
      double width = 4 + static_cast<double>(random() % 4) * crowd.largest / 4;
      return TextBox{centre, width, 8 + static_cast<double>(random() % 2) * 6,
                     crowd.turn > 0 ? uniform(-crowd.turn, crowd.turn) : 0};
    };
    BoxIndex index;
    std::vector<TextBox> added;
    std::vector<std::size_t> numbers;
    int hits = 0;
    for (int round = 0; round < 400; ++round) {
      TextBox box = random_box();
      numbers.push_back(index.Add(box));
      added.push_back(box);
      // Equal boxes share their number, others do not.
      for (std::size_t j = 0; j + 1 < added.size(); ++j) {
        const TextBox& other = added[j];
        bool equal = other.center.x == box.center.x && other.center.y == box.center.y &&
                     other.width == box.width && other.height == box.height &&
                     other.angle == box.angle;
        ASSERT_EQ(numbers[j] == numbers.back(), equal) << crowd.what;
      }
      TextBox query = random_box();
      query.center.x += uniform(-12, 12);
      query.center.y += uniform(-12, 12);
      bool expected = HitsAnyOf(query, added, added.size());
      ASSERT_EQ(index.Hits(query), expected) << crowd.what << ", round " << round;
      hits += expected ? 1 : 0;
      // Not counting one box added: that adding alone, not all equal ones.
      std::size_t except = random() % added.size();
      ASSERT_EQ(index.Hits(query, numbers[except]), HitsAnyOf(query, added, except))
          << crowd.what << ", round " << round << ", except " << except;
      ASSERT_EQ(index.Hits(added[except], numbers[except]), HitsAnyOf(added[except], added, except))
          << crowd.what << ", round " << round << ", the box itself";
      // Now and then one adding taken away again.
      if (round % 5 == 4) {
        std::size_t gone = random() % added.size();
        index.Remove(numbers[gone]);
        added.erase(added.begin() + static_cast<std::ptrdiff_t>(gone));
        numbers.erase(numbers.begin() + static_cast<std::ptrdiff_t>(gone));
      }
    }
    // Both answers came up.
    EXPECT_GT(hits, 0) << crowd.what;
    EXPECT_LT(hits, 400) << crowd.what;
  }
}

// Two materials of one texture: each name keeps off the other's dot, which
// is the same box as its own.
TEST(BoxIndex, AnEqualBoxCountsTwice) {
  const TextBox dot{{100, 100}, 8, 8};
  const TextBox beside{{103, 100}, 20, 14};
  BoxIndex index;
  std::size_t first = index.Add(dot);
  EXPECT_TRUE(index.Hits(beside));
  EXPECT_FALSE(index.Hits(beside, first));
  EXPECT_EQ(index.Add(dot), first);
  EXPECT_TRUE(index.Hits(beside, first));
  EXPECT_FALSE(index.Hits({{120, 100}, 20, 14}, first));
  // Taken away once, it counts once; twice, not at all; added, again.
  index.Remove(first);
  EXPECT_TRUE(index.Hits(beside));
  EXPECT_FALSE(index.Hits(beside, first));
  index.Remove(first);
  EXPECT_FALSE(index.Hits(beside));
  EXPECT_EQ(index.Add(dot), first);
  EXPECT_TRUE(index.Hits(beside));
}

} // namespace
} // namespace soil::tool
